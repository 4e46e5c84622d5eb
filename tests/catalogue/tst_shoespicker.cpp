/*
 * Drives the code pickers without a user: a node is found by the start of its text, selected and
 * double-clicked by a direct call, and the test then looks at what reached the main window's
 * callback and the card form. Every test gets a new session, picker and form from init, and
 * cleanup takes them down in the opposite order. The form is tied to the picker by the tnvedNodes
 * callback and to the rest by the global NC_shoes_frm. Saving is checked through a scripted file
 * prompt, by comparing the written bytes with the source tree.
 */
#include "PickerTests.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkTnVedPicker.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/shoes_OpisanieFRM.h"
#include "platform/Cp1251.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// A file that can't be opened gives an empty array, which shows up as a failed row in theTrees,
// where eight nodes are expected.
QByteArray furTree()
{
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/../../resources/catalogue/furslp/tnved_tree.txt"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The TN VED pickers of footwear and fur: their trees, the nodes that can be picked,
// the pick handed to the footwear card form and to the main window, the saved tree.
class TestShoesPicker : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Tshoes_OpisanieFRM> picker;
    // Its host callbacks read the picker, so the picker has to live longer than the form.
    std::unique_ptr<TNC_shoes_frm> form;
    QString mainCode, mainHint;

    // Picks the group by the start of its caption. A code that no caption starts with leaves the
    // current group as it was.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            if (form->cbTnved_G->itemText(i).startsWith(code))
                form->cbTnved_G->setCurrentIndex(i);
    }

private slots:
    void init()
    {
        // The session comes first and the widgets are created inside it. The host callbacks are
        // set before FormShow, so that they can already answer while it runs.
        startSession();
        picker = std::make_unique<Tshoes_OpisanieFRM>();
        form = std::make_unique<TNC_shoes_frm>();
        // The test hands the form to the picker in no other way, so a pick reaches the form
        // through this global.
        NC_shoes_frm = form.get();
        form->host.inn = [] { return u"7707083893"_s; };
        form->host.groupCaption = [this] { return form->profile().groupCaption; };
        form->host.mainGeometry = [] { return QRect(); };
        form->host.tnvedNodes = [this] { return picker->nodeTexts(); };
        form->FormShow();
        mainCode.clear();
        mainHint.clear();
        // Only records the pick. Both strings are cleared beforehand, so an empty mainCode after a
        // double click means that nothing was picked.
        picker->mainPick = [this](const QString& code, const QString& hint) {
            mainCode = code;
            mainHint = hint;
        };
        picker->mainGeometry = [] { return QRect(); };
    }
    void cleanup()
    {
        // The form goes before the picker its callbacks read, and the global is cleared so that it
        // doesn't point at a deleted form.
        form.reset();
        picker.reset();
        NC_shoes_frm = nullptr;
        endSession();
    }

    void theTrees_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("pickable");
        QTest::addColumn<int>("tops");
        // The numbers are all nodes, those that can be picked and those on level 0. In the fur
        // tree the eight nodes are one heading and seven codes, so seven can be picked.
        QTest::newRow("footwear") << Tshoes_OpisanieFRM::treeText() << 94 << 70 << 5;
        QTest::newRow("fur") << furTree() << 8 << 7 << 1;
    }
    void theTrees()
    {
        QFETCH(QByteArray, tree);
        QFETCH(int, nodes);
        QFETCH(int, pickable);
        QFETCH(int, tops);
        QList<NkTnVedTree::Node> read;
        QString error;
        QVERIFY2(NkTnVedTree::read(tree, read, &error), qPrintable(error));
        QCOMPARE(read.size(), nodes);
        // Whether a node can be picked is decided from its text alone, not from its level.
        QCOMPARE(std::count_if(read.cbegin(), read.cend(),
                               [](const auto& n) { return NkTnVedTree::pickable(n.text); }),
                 pickable);
        QCOMPARE(std::count_if(read.cbegin(), read.cend(), [](const auto& n) { return n.level == 0; }), tops);
        for (const NkTnVedTree::Node& n : read)
            QVERIFY2(n.text.size() <= 255, qPrintable(n.text.left(12)));
    }

    // The footwear tree's headings are the card form's groups, and every code the
    // form offers is a node of the tree.
    void theFootwearTreeKnowsTheFormsCodes()
    {
        QStringList tops;
        for (const NkTnVedTree::Node& n : picker->nodes())
            if (n.level == 0)
                tops << n.text;
        QStringList groups;
        for (const NkProfile::Heading& h : form->profile().headings) {
            groups << h.text;
            // Only the ten-digit code and its colon are matched, so the wording after them may
            // differ between the form and the tree.
            for (const QString& code : h.codes)
                QVERIFY2(nodeIndex(*picker, code.left(10) + u':') >= 0, qPrintable(code));
        }
        // Compares the order and the full wording of the headings, not just their codes.
        QCOMPARE(tops, groups);
        QCOMPARE(picker->RichEdit1->toPlainText(),
                 u"\nКЛАССИФИКАТОР ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)\n\n"
                 u"64: Обувь, гетры и аналогичные изделия; их части"_s);
    }

    void doubleClickPicksOnlyACode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("heading") << u"6403: "_s << false;
        QTest::newRow("subheading") << u"640351: "_s << false;
        // Ten digits are not enough: with a blank before the colon the node can't be picked.
        QTest::newRow("blank before the colon") << u"6403519100 : "_s << false;
        QTest::newRow("code on the second level") << u"6403120000: "_s << true;
        QTest::newRow("code on the third level") << u"6403591100: "_s << true;
    }
    void doubleClickPicksOnlyACode()
    {
        QFETCH(QString, node);
        QFETCH(bool, picked);
        const int index = nodeIndex(*picker, node);
        QVERIFY(index >= 0);
        // Shown first, because the check is that a pick closes the picker and a refused double
        // click leaves it open.
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        QCOMPARE(picker->isVisible(), !picked);
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
    }

    void doubleClickIntoTheFormAndTheMainWindow_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<QString>("kind");
        // The form starts in group 6401 and the pick lies in 6404, so the form has to change its
        // group before it can show the code.
        QTest::newRow("another group") << u"6401"_s << u"6404110000"_s << true << u"ТАПОЧКИ"_s;
        QTest::newRow("the wizard's group") << u"6403"_s << u"6403591100"_s << true << u"ТУФЛИ"_s;
        QTest::newRow("form hidden: the main window only")
            << u"6401"_s << u"6405909000"_s << false << u"ГАЛОШИ"_s;
    }
    void doubleClickIntoTheFormAndTheMainWindow()
    {
        QFETCH(QString, from);
        QFETCH(QString, code);
        QFETCH(bool, formShown);
        QFETCH(QString, kind);
        chooseGroup(from);
        if (formShown)
            form->show();
        // Read after the group is chosen, since that choice may itself change the code shown.
        const QString before = form->edTNVED->currentText();
        const int index = nodeIndex(*picker, code + u':');
        QVERIFY(index >= 0);
        const QString text = picker->nodes().at(index).text;
        // The parent is an index into the same list, so the picked code must lie below a heading:
        // at() accepts no negative index.
        const QString parent = picker->nodes().at(picker->nodes().at(index).parent).text;
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        QVERIFY(!picker->isVisible());
        QCOMPARE(mainCode, code);
        // The hint is the parent's text and the node's own, joined by a line break.
        QCOMPARE(mainHint, parent + u"\r\n"_s + text);
        if (formShown) {
            // The first four digits name the group: 6403591100 belongs to 6403.
            QVERIFY(form->cbTnved_G->currentText().startsWith(code.left(4)));
            QCOMPARE(form->ACcbVid->currentText(), kind);
            QCOMPARE(form->edTNVED->currentText(), text);
            QCOMPARE(form->edTNVED->toolTip(), text);
            QVERIFY(form->pNoTnVed->isHidden());
        } else {
            // A hidden form keeps its group and code, although the main window got the pick.
            QVERIFY(form->cbTnved_G->currentText().startsWith(from));
            QCOMPARE(form->edTNVED->currentText(), before);
        }
        form->hide();
    }

    void theSavedTreeIsTheResource_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::newRow("footwear") << Tshoes_OpisanieFRM::treeText();
        QTest::newRow("fur") << furTree();
    }
    void theSavedTreeIsTheResource()
    {
        QFETCH(QByteArray, tree);
        TNkTnVedPicker saver(u"saver"_s, tree, {});
        saver.saveName = u"ТН ВЭД натуральный мех"_s;
        // Given without an extension: the picker adds .txt, as the read below expects.
        const QString path = home->file(u"tree"_s);
        prompt->expectFile(path);
        saver.SpeedButton2Click();
        // saveName is what the prompt offers as the file name.
        QCOMPARE(prompt->requests().last().fileName, u"ТН ВЭД натуральный мех"_s);
        // Compared as bytes, so the saved file must keep the encoding, tabs and line ends of the
        // resource.
        QCOMPARE(fileBytes(path + u".txt"_s), tree);
    }

    // Eight lines: the heading without a tab, then the seven codes each after one.
    void theFurTreeSavesEightLines()
    {
        TNkTnVedPicker saver(u"furslp"_s, furTree(), {});
        // This name already ends in .txt, and the file is read back under exactly that name, so
        // the extension is not added twice.
        const QString path = home->file(u"мех.txt"_s);
        prompt->expectFile(path);
        saver.SpeedButton2Click();
        const QStringList lines = platform::fromCp1251(fileBytes(path)).split(u"\r\n"_s);
        // Each of the eight lines ends with a line break, so the split yields a ninth, empty
        // piece.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines.first(),
                 u"4303: Предметы одежды, принадлежности к одежде и прочие изделия из натурального меха"_s);
        // Exactly one tab puts all seven codes directly under the heading.
        for (int i = 1; i < 8; ++i)
            QVERIFY(lines.at(i).startsWith(u"\t4303109"_s) && !lines.at(i).startsWith(u"\t\t"_s));
        QCOMPARE(lines.at(7), u"\t4303109080: Предметы одежды из натурального меха"_s);
    }

    void screenshotsOfThePickers()
    {
        picker->resize(900, 700);
        picker->show();
        picker->TreeView1->expandAll();
        picker->selectNode(nodeIndex(*picker, u"6403591100:"_s));
        // The picture is taken only once the window is on screen; before that its contents may not
        // be laid out or painted.
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        testsupport::screenshot(picker.get(), u"shoes_picker.png"_s);
        TNkTnVedPicker fur(
            u"furslp_OpisanieFRM"_s, furTree(),
            {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ НАТУРАЛЬНОГО МЕХА, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ C 01.03.2026 Г."_s,
             u" "_s, u"ДЛЯ СПРАВКИ!!!"_s,
             u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s});
        fur.resize(900, 500);
        fur.show();
        fur.TreeView1->expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&fur));
        // The widget shows the same seven codes under the single heading that the saved file
        // holds.
        QCOMPARE(fur.TreeView1->topLevelItem(0)->childCount(), 7);
        testsupport::screenshot(&fur, u"fur_picker.png"_s);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// here for the program to link.
TEXTORIAN_TEST_MAIN(TestShoesPicker)
#include "tst_shoespicker.moc"
