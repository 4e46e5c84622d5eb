/*
 * Checks the soft drinks TN VED picker against fixed expectations: the shape and wording of its
 * node list, the outcome of a double click, and its independence from the card form. Before each
 * test the fixture builds a new picker and hooks its callback, which stores the picked code and
 * hint in the test object. The click tests look a node up by its text, select it by index, call
 * the double-click handler directly and then read those stored values. Nodes sit in one flat list,
 * parents before children, so levels and neighbours describe the tree.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/softdrinks/softdrinks_OpisanieFRM.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The codes that can be picked and those that are not marked, each in tree order.
const char* const kPickable =
    "2007101010 2007101090 2007109110 2007109190 2007109910 2007109990 2007911000 2007913000 "
    "2007919000 2007992000 2007993100 2007993300 2007993500 2007993909 2007995001 2007995007 "
    "2007995008 2007999300 2007999701 2007999708 2008201100 2008201900 2008203100 2008203900 "
    "2008205100 2008205900 2008207100 2008207900 2008209000 2008301100 2008305100 2008305500 "
    "2008305900 2008307100 2008307500 2008307900 2008309001 2008309009 2008401100 2008401900 "
    "2008402100 2008402900 2008403100 2008403900 2008405100 2008405900 2008407100 2008407900 "
    "2008409000 2008501100 2008501900 2008503100 2008503900 2008505100 2008505900 2008506100 "
    "2008506900 2008507100 2008507900 2008509200 2008509800 2008601100 2008601900 2008603100 "
    "2008603900 2008605001 2008605009 2008606001 2008606009 2008607000 2008609000 2008701100 "
    "2008701900 2008703100 2008703900 2008705100 2008705900 2008706100 2008706900 2008707100 "
    "2008707900 2008709200 2008709801 2008709809 2008801100 2008801900 2008803100 2008803900 "
    "2008805000 2008807000 2008809000 2008910000 2008931100 2008931900 2008932100 2008932900 "
    "2008939100 2008939300 2008939900 2008970300 2008970500 2008971200 2008971400 2008971600 "
    "2008971800 2008973200 2008973400 2008973600 2008973800 2008975100 2008975900 2008977200 "
    "2008977400 2008977600 2008977800 2008979200 2008979300 2008979400 2008979600 2008979700 "
    "2008979800 2008991100 2008991900 2008992100 2008992300 2008992400 2008992800 2008993100 "
    "2008993600 2008993700 2008993800 2008994000 2008994100 2008994300 2008994500 2008994800 "
    "2008994900 2008995100 2008996300 2008996701 2008996702 2008996708 2008997200 2008997800 "
    "2008998500 2008999100 2008999800 2009120001 2009120008 2009191100 2009191908 2009199100 "
    "2009199809 2009210009 2009291908 2009291100 2009299100 2009299909 2009311100 2009311900 "
    "2009315109 2009315909 2009319109 2009319909 2009391100 2009391908 2009393109 2009393909 "
    "2009395100 2009395500 2009395900 2009399100 2009399500 2009399900 2009419201 2009419209 "
    "2009419900 2009491100 2009491908 2009493000 2009499100 2009499300 2009499909 2009501001 "
    "2009501009 2009509008 2009611002 2009611007 2009619000 2009691100 2009691900 2009695900 "
    "2009697900 2009699000 2009712001 2009712008 2009719909 2009791100 2009791908 2009793009 "
    "2009799100 2009799801 2009799809 2009811100 2009811908 2009813108 2009815100 2009815900 "
    "2009819500 2009819900 2009891100 2009891908 2009893400 2009893500 2009893608 2009893808 "
    "2009895000 2009896100 2009896300 2009896900 2009897108 2009897308 2009897908 2009898500 "
    "2009898600 2009898800 2009898900 2009899600 2009899700 2009899900 2009901100 2009901908 "
    "2009902100 2009902908 2009903100 2009903901 2009903909 2009904102 2009904107 2009904901 "
    "2009904903 2009904908 2009905102 2009905107 2009905908 2009907100 2009907300 2009907900 "
    "2009909200 2009909400 2009909500 2009909600 2009909700 2009909800 2202100000 2202991100 "
    "2202991500 2202991800 2206005901 2206005909 2206008901 ";
// The blank that ends each piece is needed: the compiler joins adjacent literals without a
// separator, so leaving it out would fuse two codes into one of twenty digits.
const char* const kNotMarked =
    "2007991000 2007993901 2007995003 2007995004 2007995005 2007999702 2008111000 2008119100 "
    "2008119600 2008119800 2008191200 2008191300 2008191900 2008199201 2008199209 2008199300 "
    "2008199500 2008199900 2008993900 2009120002 2009191902 2009191903 2009199801 2009210001 "
    "2009291902 2009291903 2009299901 2009315101 2009315901 2009319101 2009319901 2009391902 "
    "2009391903 2009393101 2009393901 2009491902 2009491903 2009499901 2009509002 2009509003 "
    "2009611003 2009611004 2009695101 2009695109 2009697100 2009712002 2009719901 2009791902 "
    "2009791903 2009793001 2009799802 2009811902 2009811903 2009813101 2009813103 2009891902 "
    "2009891903 2009893602 2009893603 2009893802 2009893803 2009897101 2009897103 2009897301 "
    "2009897303 2009897901 2009897903 2009901902 2009901903 2009902902 2009902903 2009904101 "
    "2009904104 2009905101 2009905104 2009905901 2009905903 ";

// Splits on blanks and drops empty parts, so the blank after the last code adds no empty entry.
QStringList codes(const char* list)
{
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// The TN VED picker of soft drinks: its tree, the nodes that can be picked, the pick
// handed to the main window only, the tree text kept byte for byte.
class TestSoftdrinksPicker : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Tsoftdrinks_OpisanieFRM> picker;
    // What the picker last handed over; both stay empty until a pick happens.
    QString mainCode, mainHint;
    // Counts the calls themselves, so a pick with empty strings would still be noticed.
    int picks = 0;

private slots:
    // Qt Test runs this before each test function and again for each data row, so no selection or
    // stored pick carries over from one row to the next.
    void init()
    {
        startSession();
        picker = std::make_unique<Tsoftdrinks_OpisanieFRM>();
        mainCode.clear();
        mainHint.clear();
        picks = 0;
        // The lambda writes into the test object, which outlives the picker that holds it.
        picker->mainPick = [this](const QString& code, const QString& hint) {
            mainCode = code;
            mainHint = hint;
            ++picks;
        };
        // There is no main window here, so the picker is given a null rectangle as its geometry.
        picker->mainGeometry = [] { return QRect(); };
    }
    void cleanup()
    {
        // Reverse order of init: the picker is destroyed while the session still exists. Left to
        // the unique_ptr, it would outlive the session.
        picker.reset();
        endSession();
    }

    // 597 nodes in ten levels under five headings: 254 group nodes, the codes that can
    // be picked and those that are not marked in their order, every leaf a code.
    void theTree()
    {
        const QList<NkTnVedTree::Node>& nodes = picker->nodes();
        QCOMPARE(nodes.size(), 597);
        QStringList tops, pickable, notMarked;
        int groups = 0, deepest = 0;
        // Five to nine digits, with an optional blank before the colon, so both "20089 : " and
        // "20097998: " match. A ten-digit code cannot match, because a colon has to follow the
        // ninth digit at the latest.
        static const QRegularExpression group(u"^\\d{5,9} ?: \\S"_s);
        static const QRegularExpression code(u"^\\d{10}(: | : НЕ МАРКИРУЕТСЯ )\\S"_s);
        for (int i = 0; i < nodes.size(); ++i) {
            const NkTnVedTree::Node& n = nodes.at(i);
            QVERIFY2(n.text.size() <= 255, qPrintable(n.text));
            deepest = std::max(deepest, n.level);
            // The list is in depth-first order, so a node has children exactly when the next one
            // is deeper. The size test comes first and keeps at(i + 1) from running past the last
            // node.
            const bool leaf = i + 1 == nodes.size() || nodes.at(i + 1).level <= n.level;
            if (n.level == 0) {
                tops << n.text.left(6);
                continue;
            }
            if (group.match(n.text).hasMatch()) {
                // Only groups are required to have children. A code may be a leaf or a parent, so
                // its branch does not look at this flag.
                QVERIFY2(!leaf, qPrintable(n.text));
                ++groups;
                continue;
            }
            // Whatever is neither heading nor group must be a code. The match also makes the split
            // below reliable: a blank before the colon occurs only together with the not-marked
            // wording. For "2009799802 : " the three characters from position 10 are " : ", so it
            // goes to notMarked; for "2009799100: " they start with the colon, so it goes to
            // pickable.
            QVERIFY2(code.match(n.text).hasMatch(), qPrintable(n.text));
            (n.text.mid(10, 3) == " : "_L1 ? notMarked : pickable) << n.text.left(10);
        }
        QCOMPARE(tops, (QStringList{u"2007: "_s, u"2008: "_s, u"2009: "_s, u"2202: "_s, u"2206: "_s}));
        QCOMPARE(
            nodes.at(0).text,
            u"2007: Джемы, желе фруктовое, мармелады, пюре фруктовое или ореховое, паста фруктовая или "
            u"ореховая, полученные путем тепловой обработки, в том числе с добавлением сахара или других "
            u"подслащивающих веществ"_s);
        // Each node lands in exactly one bucket: 5 headings, 254 groups, 261 pickable and 77 not
        // marked codes make the 597 nodes.
        QCOMPARE(groups, 254);
        // Levels count from 0, so 9 is the tenth level.
        QCOMPARE(deepest, 9);
        // Order counts as well as content, and it is not numeric: 2009291908 comes before
        // 2009291100. Sorting the expected list would make this fail.
        QCOMPARE(pickable, codes(kPickable));
        QCOMPARE(notMarked, codes(kNotMarked));
        // A code with a group of its own below it.
        const int apple = nodeIndex(*picker, u"2009799100: "_s);
        // Stops here if the lookup fails, before the result is used as an index.
        QVERIFY(apple >= 0);
        QCOMPARE(nodes.at(apple).text,
                 u"2009799100: Яблочный сок, с числом Брикса более 20, но не более 67, с "
                 u"содержанием добавок сахара более 30 мас.%"_s);
        QCOMPARE(nodes.at(apple + 1).text, u"20097998: прочий"_s);
        // A parent is stored as an index into the same list.
        QCOMPARE(nodes.at(apple + 1).parent, apple);
        // Compared line by line, including the blank that ends the line about cans.
        QCOMPARE(picker->RichEdit1->toPlainText().split(u'\n'),
                 (QStringList{
                     QString(), u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ."_s, QString(),
                     u"01.09.2023 года - старт обязательной регистрации в системе маркировки Честный "
                     u"Знак и описание карточек товаров."_s,
                     u"01.12.2023 года - Первый этап маркировки безалкогольных напитков упакованных в "
                     u"стеклянную или полимерную потребительские упаковки"_s,
                     u"01.03.2024 года - Второй этап маркировки безалкогольных напитков упакованных в "
                     u"алюминиевые и полимерные банки "_s,
                     u"01.06.2024 года - Третий этап маркировки безалкогольных напитков и соков, в кегах, "
                     u"Tetra Pak и прочих видах упаковок"_s,
                     QString(), u"ДЛЯ СПРАВКИ!!!"_s,
                     u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической "
                     u"Деятельности)"_s}));
    }

    // The node column is the start of a node's text, so a blank before the colon must be given as
    // the tree has it. For picked rows its first ten characters are also the expected code.
    void doubleClickPicksOnlyACode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("heading") << u"2009: "_s << false;
        QTest::newRow("group with a blank before its colon") << u"20089 : "_s << false;
        QTest::newRow("group below a code") << u"20097998: "_s << false;
        QTest::newRow("not marked") << u"2009799802 : "_s << false;
        QTest::newRow("not marked in 2007") << u"2007991000 : "_s << false;
        QTest::newRow("water") << u"2202100000: "_s << true;
        QTest::newRow("code below a code, tenth level") << u"2009799809: "_s << true;
        QTest::newRow("code with a group below it") << u"2009799100: "_s << true;
        QTest::newRow("last node") << u"2206008901: "_s << true;
    }
    void doubleClickPicksOnlyACode()
    {
        QFETCH(QString, node);
        QFETCH(bool, picked);
        const int index = nodeIndex(*picker, node);
        QVERIFY(index >= 0);
        // Shown first, so that being invisible afterwards can only come from the pick closing the
        // window.
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        QCOMPARE(picker->isVisible(), !picked);
        // Without a pick the code must still be empty, as init left it.
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
        if (picked) {
            const NkTnVedTree::Node& n = picker->nodes().at(index);
            // The hint is the parent's text, CR LF, then the node's own text. Looking up the
            // parent is fine here because codes never stand at level 0.
            QCOMPARE(mainHint, picker->nodes().at(n.parent).text + u"\r\n"_s + n.text);
        }
    }

    void nothingSelectedPicksNothing()
    {
        picker->show();
        picker->TreeView1DblClick();
        QVERIFY(picker->isVisible());
        QCOMPARE(picks, 0);
    }

    // The card form keeps its own code while the picker hands one to the main window.
    void theCardFormIsLeftAlone()
    {
        TNC_softdrinks_frm form;
        // The global points at a local form, so the picker could reach it if it tried to.
        NC_softdrinks_frm = &form;
        wireCardHost(form, [] { return u"7707083893"_s; });
        form.FormShow();
        form.show();
        // Read after FormShow and show, so that only the pick could account for a later
        // difference.
        const QString before = form.edTNVED->currentText();
        picker->show();
        picker->selectNode(nodeIndex(*picker, u"2202991800: "_s));
        picker->TreeView1DblClick();
        // Cleared before the comparisons: a failing QCOMPARE returns from the function at once and
        // would leave the global pointing at a destroyed form.
        NC_softdrinks_frm = nullptr;
        QCOMPARE(mainCode, u"2202991800"_s);
        QCOMPARE(form.edTNVED->currentText(), before);
    }

    // The tree written back is the resource byte for byte (windows-1251, a tab per
    // level, CR LF, the blank before the colons kept); the window offers no save.
    void theTreeTextByteForByte()
    {
        const QByteArray text = Tsoftdrinks_OpisanieFRM::treeText();
        QVERIFY(text.endsWith("\r\n"));
        // Writing the parsed nodes back must give the source bytes, so parsing may lose neither
        // blanks nor levels.
        QCOMPARE(NkTnVedTree::write(picker->nodes()), text);
        // The text ends with CR LF, so the number of line ends equals the number of lines, one per
        // node.
        QCOMPARE(text.count("\r\n"), 597);
        // One tab after a line end means level 1, directly below a heading.
        QVERIFY(text.contains("\r\n\t20089 : "));
        // The picker is not shown in this test, so isVisible would be false for every child.
        // isHidden tells that the button itself was hidden.
        QVERIFY(picker->SpeedButton2->isHidden());
    }

    void screenshotOfThePicker()
    {
        picker->resize(1100, 760);
        picker->TreeView1->expandAll();
        picker->selectNode(nodeIndex(*picker, u"2009799801: "_s));
        picker->show();
        // Scrolls once the window is shown and has its final size, so that the selected node is in
        // the picture.
        picker->TreeView1->scrollToItem(picker->TreeView1->currentItem());
        testsupport::screenshot(picker.get(), u"softdrinks_picker.png"_s);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below it; the slots
// and meta-object are defined there.
TEXTORIAN_TEST_MAIN(TestSoftdrinksPicker)
#include "tst_softdrinkspicker.moc"
