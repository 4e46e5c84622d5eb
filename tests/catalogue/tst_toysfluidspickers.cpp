/*
 * Runs the TN VED pickers and card forms of two product groups as live widgets, mostly with the
 * same test bodies and a data row per group. A test first calls open(), which builds one picker
 * with its form and hooks the picker's callbacks to this object. It may then call pick(), which
 * double-clicks a node. Results are read from the form's own controls and from mainCode and
 * mainHint, which the callback fills. init() and cleanup() surround each data row, so no window or
 * picked code carries over to the next.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/autofluids/autofluids_OpisanieFRM.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "catalogue/toys/toys_OpisanieFRM.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The TN VED pickers of toys and vehicle fluids: their trees, the nodes each takes by
// its own test, the pick into the card form and the main window, the saved tree.
class TestToysFluidsPickers : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNkTnVedPicker> picker;
    std::unique_ptr<TNkCardForm> form;
    // What the last accepted pick handed to the main window. Both stay empty when the callback did
    // not run, which is how a refused pick shows.
    QString mainCode, mainHint;

    // Must come before pick() or any use of form and picker. Any group name other than "toys"
    // takes the fluids branch.
    void open(const QString& group)
    {
        if (group == "toys"_L1) {
            picker = std::make_unique<Ttoys_OpisanieFRM>();
            auto toys = std::make_unique<TNC_toys_frm>();
            // The global only points at the form, while the unique_ptr member owns it. It is set
            // before the move, because afterwards the local pointer is null.
            NC_toys_frm = toys.get();
            form = std::move(toys);
        } else {
            picker = std::make_unique<Tautofluids_OpisanieFRM>();
            auto fluids = std::make_unique<TNC_autofluids_frm>();
            NC_autofluids_frm = fluids.get();
            form = std::move(fluids);
        }
        wireCardHost(*form, [] { return u"7707083893"_s; });
        // The handlers are called directly and the form is not shown here, so each test decides
        // for itself whether the form is visible during a pick.
        form->FormActivate();
        form->FormShow();
        picker->mainPick = [this](const QString& code, const QString& hint) {
            mainCode = code;
            mainHint = hint;
        };
        // A default QRect is null, so the picker gets no real main window rectangle to work from.
        picker->mainGeometry = [] { return QRect(); };
    }
    // Callers pass the code with its colon, so that "9503:" is not confused with longer codes such
    // as "9503009901:". A failed QVERIFY2 returns from this helper only: the test is marked as
    // failed, but its caller runs on.
    void pick(const QString& begin)
    {
        const int index = nodeIndex(*picker, begin);
        QVERIFY2(index >= 0, qPrintable(begin));
        // Shown on every pick, so that a hidden picker afterwards means the pick was accepted.
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
    }

private slots:
    // Qt Test calls this before every data row, not just once per test function.
    void init()
    {
        startSession();
        mainCode.clear();
        mainHint.clear();
    }
    // Also runs after a test that stopped at a failed check. The widgets are destroyed before the
    // session ends, and both globals are cleared whichever group was open.
    void cleanup()
    {
        form.reset();
        picker.reset();
        NC_toys_frm = nullptr;
        NC_autofluids_frm = nullptr;
        endSession();
    }

    // "nodes" counts the entries of all levels, "codes" only those with ten digits, and "tops"
    // lists the codes of the root nodes in tree order.
    void theTrees_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("codes");
        QTest::addColumn<QStringList>("tops");
        QTest::addColumn<QString>("heading");
        QTest::newRow("toys")
            << u"toys"_s << 50 << 33 << QStringList{u"9503"_s, u"9504"_s}
            << u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ИГР И ИГРУШЕК ДЛЯ ДЕТЕЙ"_s;
        QTest::newRow("fluids") << u"autofluids"_s << 19 << 7 << QStringList{u"27"_s, u"34"_s, u"38"_s}
                                << u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ МОТОРНЫХ МАСЕЛ"_s;
    }
    void theTrees()
    {
        QFETCH(QString, group);
        QFETCH(int, nodes);
        QFETCH(int, codes);
        QFETCH(QStringList, tops);
        QFETCH(QString, heading);
        open(group);
        QCOMPARE(picker->nodes().size(), nodes);
        int tenDigits = 0, depth = 0;
        QStringList roots;
        for (const NkTnVedTree::Node& n : picker->nodes()) {
            QVERIFY2(n.text.size() <= 255, qPrintable(n.text.left(12)));
            // A first colon at index 10 means exactly ten characters before it: "9503009901:"
            // counts, while "95030035:" has its colon at 8 and does not.
            tenDigits += n.text.indexOf(u':') == 10 ? 1 : 0;
            // Levels start at 0, so a deepest level of 4 gives the depth of 5 expected below.
            depth = std::max(depth, n.level + 1);
            if (n.level == 0)
                roots << n.text.left(n.text.indexOf(u':'));
        }
        QCOMPARE(tenDigits, codes);
        QCOMPARE(depth, 5);
        QCOMPARE(roots, tops);
        // toPlainText() joins paragraphs with a line feed, so this expects four: a single space,
        // the heading, another space and the classifier's name.
        QCOMPARE(
            picker->RichEdit1->toPlainText(),
            u" \n"_s + heading +
                u"\n \nКлассификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s);
        // Every code the form offers is in its picker's tree (the main window's check).
        const QStringList offered =
            group == "toys"_L1 ? form->profile().list(u"codes 9503"_s) + form->profile().list(u"codes 9504"_s)
                               : form->profile().list(u"codes"_s);
        // Checked in one direction only: the tree may hold codes that the form does not offer.
        for (const QString& entry : offered)
            QVERIFY2(nodeIndex(*picker, entry.left(10) + u':') >= 0, qPrintable(entry));
    }

    // Each picker tests a node its own way (toys: no colon in the first ten characters;
    // fluids: the first colon the 11th); both take exactly the ten-digit codes.
    void onlyTenDigitCodesArePicked_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("toys root") << u"toys"_s << u"9503:"_s << false;
        QTest::newRow("toys eight digits") << u"toys"_s << u"95030035:"_s << false;
        QTest::newRow("toys seven digits") << u"toys"_s << u"9504908:"_s << false;
        QTest::newRow("toys code on the fifth level") << u"toys"_s << u"9503009901:"_s << true;
        QTest::newRow("toys electronic games") << u"toys"_s << u"9504500002:"_s << true;
        QTest::newRow("fluids chapter") << u"autofluids"_s << u"27:"_s << false;
        QTest::newRow("fluids six digits") << u"autofluids"_s << u"340319:"_s << false;
        QTest::newRow("fluids brake fluids") << u"autofluids"_s << u"3819000000:"_s << true;
    }
    void onlyTenDigitCodesArePicked()
    {
        QFETCH(QString, group);
        QFETCH(QString, node);
        QFETCH(bool, picked);
        open(group);
        // The form has to be hidden for the last check, which expects its code field to be
        // untouched.
        form->hide();
        const QString before = form->edTNVED->currentText();
        pick(node);
        QCOMPARE(picker->isVisible(), !picked);
        // The main window gets the code even though the form is hidden. After a refused pick the
        // value is still the empty string left by init().
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
        // A hidden form is left as it was.
        QCOMPARE(form->edTNVED->currentText(), before);
    }

    // A pick into the open toy form chooses the code's group and runs its cascade; the
    // main window gets the code and the parent's and the node's texts.
    void toyPickIntoTheForm()
    {
        open(u"toys"_s);
        form->show();
        pick(u"9504400000:"_s);
        QVERIFY(!picker->isVisible());
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"9504"_s));
        QCOMPARE(form->edTNVED->currentText(), u"9504400000: карты игральные"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Карточные игры"_s);
        QCOMPARE(form->unitList(u"ListOkpd"_s), QStringList{u"32.40.41.000 Карты игральные"_s});
        QCOMPARE(mainCode, u"9504400000"_s);
        // The hint is several texts joined by CR LF; only its beginning and its end are compared
        // here.
        QVERIFY(mainHint.startsWith(u"9504: Консоли и оборудование для видеоигр"_s));
        QVERIFY(mainHint.endsWith(u"\r\n9504400000: карты игральные"_s));
        form->hide();
    }

    // A pick into the open fluid form selects the entry of that very code and runs its
    // choice; the main window's hint names the chapter.
    void fluidPickIntoTheForm()
    {
        open(u"autofluids"_s);
        form->show();
        pick(u"2710198800:"_s);
        QVERIFY(form->edTNVED->currentText().startsWith(u"2710198800: Масло для шестерен"_s));
        QCOMPARE(mainCode, u"2710198800"_s);
        // A second pick in the same session: it must replace the form's selection and the hint
        // left by the first one.
        pick(u"3819000000:"_s);
        // Indexes start at 0, so this is the sixth entry of the list.
        QCOMPARE(form->edTNVED->currentIndex(), 5);
        QCOMPARE(form->cbKategoriya->currentText(), u"Жидкости тормозные и для гидравлических целей"_s);
        QCOMPARE(mainHint,
                 u"38: Прочие химические продукты\r\n3819000000: Жидкости тормозные гидравлические и "
                 u"жидкости готовые прочие для гидравлических передач, не содержащие или содержащие "
                 u"менее 70 мас.% нефти или нефтепродуктов, полученных из битуминозных пород"_s);
        form->hide();
    }

    // The file is the tree as the program carries it: a line per node in tree order, a
    // tab per level, windows-1251, CR LF.
    void theSavedTree_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        // "deep" begins with four tabs, which puts the line on level 4, the deepest in the tree.
        QTest::addColumn<QString>("deep");
        QTest::newRow("toys") << u"toys"_s << u"ТН ВЭД Jocundra"_s << 50
                              << u"\t\t\t\t9503009901: палатки для игр"_s;
        QTest::newRow("fluids") << u"autofluids"_s << u"ТН ВЭД Моторные масла"_s << 19
                                << u"\t\t\t\t2710198200: моторные масла"_s;
    }
    void theSavedTree()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(QString, deep);
        open(group);
        const QString path = home->file(u"дерево"_s);
        // The answer is registered before the click, since the handler asks for the file name
        // while it runs. The path has no extension, and the file is then read back with ".txt"
        // added.
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        QCOMPARE(prompt->requests().last().fileName, name);
        const QByteArray saved = fileBytes(path + u".txt"_s);
        const QByteArray resource =
            group == "toys"_L1 ? Ttoys_OpisanieFRM::treeText() : Tautofluids_OpisanieFRM::treeText();
        // Compared as raw bytes, so a change of encoding or line ends fails here before any text
        // is decoded.
        QCOMPARE(saved, resource);
        const QStringList text = platform::fromCp1251(saved).split(u"\r\n"_s);
        // The last line ends with CR LF too, so the split leaves an empty final part: 50 lines
        // give 51 parts.
        QCOMPARE(text.size(), lines + 1);
        QVERIFY(!text.first().startsWith(u'\t'));
        QVERIFY(std::any_of(text.begin(), text.end(), [&](const QString& l) { return l.startsWith(deep); }));
    }

    void screenshotsOfTheFormsWithAList_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    // No picture is compared with a stored one here; the checks in this body only require both
    // windows to appear.
    void screenshotsOfTheFormsWithAList()
    {
        QFETCH(QString, group);
        open(group);
        platform::StringGrid& grid = *form->sgNK;
        grid.setColCount(9);
        grid.setRowCount(4);
        // Row 0 takes the titles of the "AL" layout, the same mode set on the form below. The
        // three rows after it each fill all nine columns.
        grid.setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        const bool toys = group == "toys"_L1;
        grid.setRows(1, {u"1"_s, u"04600000000011"_s, toys ? u"Кукла Маша"_s : u"Масло моторное 5W-40"_s,
                         u"Звезда"_s, u"Опубликована"_s, u"Опубликована"_s, u"101"_s, u"2024-05-06"_s,
                         u"10:20:30"_s});
        grid.setRows(2,
                     {u"2"_s, u"04600000000028"_s, toys ? u"Конструктор Город"_s : u"Антифриз G12"_s,
                      u"Звезда"_s, u"Черновик"_s, u"Черновик"_s, u"102"_s, u"2024-05-07"_s, u"11:00:00"_s});
        grid.setRows(3, {u"3"_s, u"04600000000035"_s, toys ? u"Мяч футбольный"_s : u"Жидкость тормозная"_s,
                         u"Звезда"_s, u"На модерации"_s, u"Ожидает подписания"_s, u"103"_s, u"2024-05-08"_s,
                         u"12:00:00"_s});
        form->ModeNK = u"AL"_s;
        form->AutoSizeSgNK(0);
        form->resize(1280, 800);
        form->show();
        // Waits until the window system has exposed the window, since a picture taken earlier
        // could miss its contents. The wait returns false on a timeout.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        testsupport::screenshot(form.get(), group + u"_form.png"_s);
        form->hide();
        picker->resize(900, 600);
        picker->show();
        // Opens every branch, so that the picture also shows nodes below the roots.
        picker->TreeView1->expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        testsupport::screenshot(picker.get(), group + u"_picker.png"_s);
        picker->hide();
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
TEXTORIAN_TEST_MAIN(TestToysFluidsPickers)
#include "tst_toysfluidspickers.moc"
