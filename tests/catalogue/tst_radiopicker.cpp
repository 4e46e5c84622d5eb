/*
 * Drives the picker window and the card form side by side and checks what a double-click on a tree
 * node does to each. Before every test, init builds both objects anew and routes what the picker
 * sends to the main window into mainCode and mainHint; cleanup takes them down again. Tests pick a
 * node by the start of its text, then compare the captured values, the form's boxes and the
 * prompts recorded by the fixture. Others check the tree's figures against fixed numbers, the file
 * written from it, and take a screenshot.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/radio/radio_OpisanieFRM.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Compared whole with the recorded prompt, so a change of a single letter in the form's message
// fails the test.
const QString kFirstCategory = u"Сначала выберите категорию, а потом ТН ВЭД"_s;

} // namespace

// The radio-electronics TN VED picker: its tree, the nodes that can be picked, the
// one-category rule of the card form, the main window's fields, the saved tree.
class TestRadioPicker : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Tradio_OpisanieFRM> picker;
    std::unique_ptr<TNC_radio_frm> form;
    QString mainCode, mainHint;

    // The card form's controls, by name, as the user sees them.
    QComboBox* box(const char* name) const { return form->findChild<QComboBox*>(QLatin1String(name)); }

    // Picks the group whose item text begins with the code. With several matches the last one
    // wins; with none the current group stays.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < box("cbTnved_G")->count(); ++i)
            if (box("cbTnved_G")->itemText(i).startsWith(code))
                box("cbTnved_G")->setCurrentIndex(i);
        // Called directly, and also when the index did not move, so the form handles the group in
        // either case.
        form->cbTnved_GChange();
    }
    // Double-clicks the node that begins with `begin`; its index.
    int pick(const QString& begin)
    {
        // Callers end the text with a colon so that a group is not mistaken for a longer code:
        // "85044" alone would also fit "8504409100".
        const int index = nodeIndex(*picker, begin);
        // Shown first so that visibility means something afterwards: an accepted pick leaves the
        // picker hidden, a refused one leaves it open.
        picker->show();
        // The double-click handler is given no node, so the selection has to be made before it is
        // called.
        picker->selectNode(index);
        picker->TreeView1DblClick();
        return index;
    }

private slots:
    void init()
    {
        startSession();
        Shoes::KodTG = u"radio"_s;
        picker = std::make_unique<Tradio_OpisanieFRM>();
        form = std::make_unique<TNC_radio_frm>();
        // The global only borrows the form; the unique_ptr owns it. It is set before the form's
        // handlers run and goes back to null in cleanup.
        NC_radio_frm = form.get();
        wireCardHost(*form, [] { return u"7707083893"_s; });
        form->FormActivate();
        form->FormShow();
        // One test object serves all tests and data rows, so a code left from the row before would
        // break the rows that expect an empty one.
        mainCode.clear();
        mainHint.clear();
        picker->mainPick = [this](const QString& code, const QString& hint) {
            mainCode = code;
            mainHint = hint;
        };
        picker->mainGeometry = [] { return QRect(); };
    }
    void cleanup()
    {
        form.reset();
        picker.reset();
        NC_radio_frm = nullptr;
        endSession();
    }

    void theTree()
    {
        const QList<NkTnVedTree::Node>& nodes = picker->nodes();
        // The saved file's line count in theSavedTreeIsTheResource follows from this number; the
        // two must be changed together.
        QCOMPARE(nodes.size(), 311);
        int pickable = 0, notMarked = 0, depth = 0;
        QStringList tops;
        for (const NkTnVedTree::Node& n : nodes) {
            QVERIFY2(n.text.size() <= 255, qPrintable(n.text.left(12)));
            pickable += NkTnVedTree::pickable(n.text) ? 1 : 0;
            // A ten-digit code fills positions 0 to 9, so the mark starts at 10 and is 17
            // characters long with its blanks and colon. An ordinary code such as "8513100000:
            // фонари" has its colon right at position 10 and does not match.
            const bool excluded =
                n.text.mid(10, 17) == u" : НЕ МАРКИРУЮТСЯ"_s || n.text.mid(10, 17) == u" : НЕ МАРКИРУЕТСЯ"_s;
            notMarked += excluded ? 1 : 0;
            // Levels count from 0, so a node at level 8 gives a depth of 9.
            depth = std::max(depth, n.level + 1);
            if (n.level == 0)
                tops << n.text.left(4);
        }
        QCOMPARE(pickable, 168);
        QCOMPARE(notMarked, 4);
        QCOMPARE(depth, 9);
        QCOMPARE(tops, (QStringList{u"8504"_s, u"8512"_s, u"8513"_s, u"8536"_s, u"8537"_s, u"8539"_s,
                                    u"8541"_s, u"9405"_s}));
        // Descriptions longer than a node holds are kept cut.
        const QString switchboards = nodes.at(nodeIndex(*picker, u"8537:"_s)).text;
        QCOMPARE(switchboards.size(), 255);
        QVERIFY(switchboards.endsWith(u"в том числе вклю"_s));
        // Two group nodes without children; the codes the form offers are in the tree.
        for (const QString& leaf : {u"853952: лампы светодиодные (LED):"_s, u"85399: части"_s}) {
            const int i = nodeIndex(*picker, leaf);
            QVERIFY2(i >= 0, qPrintable(leaf));
            // Nodes stand in tree order, so a node has children only if the next one is deeper.
            // The last node has no next, hence the bounds test first.
            QVERIFY(i + 1 == nodes.size() || nodes.at(i + 1).level <= nodes.at(i).level);
        }
        QCOMPARE(picker->RichEdit1->toPlainText(),
                 u" \nКОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ЛАМП И СВЕТИЛЬНИКОВ\n \n"
                 u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s);
    }

    void doubleClickPicksOnlyACode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("heading") << u"8539: "_s << false;
        QTest::newRow("group node") << u"85044: "_s << false;
        QTest::newRow("group code of nine digits") << u"853951101: "_s << false;
        // Nodes that are not marked have a blank before the colon, and the search text must carry
        // it too.
        QTest::newRow("not marked") << u"8512100000 : "_s << false;
        QTest::newRow("not marked, deep") << u"9405990001 : "_s << false;
        QTest::newRow("code beside the not-marked one") << u"8512200009: "_s << true;
        QTest::newRow("code on the ninth level") << u"8539511014: "_s << true;
    }
    void doubleClickPicksOnlyACode()
    {
        QFETCH(QString, node);
        QFETCH(bool, picked);
        // With the form hidden, only the main window's side of the pick is under test here.
        form->hide();
        QVERIFY(pick(node) >= 0);
        QCOMPARE(picker->isVisible(), !picked);
        // The first ten characters drop the colon and blank: "8512200009: " gives "8512200009". A
        // refused node must leave the code as init cleared it.
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
    }

    // The main window takes the code and the parent's and the node's texts; the form
    // takes the pick only where the code's group has one category.
    void doubleClickIntoTheFormAndTheMainWindow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<QString>("category"); // empty: several, the user must choose
        QTest::newRow("torches: one category") << u"8513100000"_s << true << u"Фонари"_s;
        QTest::newRow("semiconductors: one category")
            << u"8541410002"_s << true << u"Приборы полупроводниковые"_s;
        QTest::newRow("vehicle lights: one category")
            << u"8512200001"_s << true << u"Приборы освещения или визуальной сигнализации"_s;
        QTest::newRow("lamps: thirteen categories") << u"8539311000"_s << true << QString();
        QTest::newRow("converters: two categories") << u"8504409100"_s << true << QString();
        QTest::newRow("form hidden: the main window only") << u"8513100000"_s << false << QString();
    }
    void doubleClickIntoTheFormAndTheMainWindow()
    {
        QFETCH(QString, code);
        QFETCH(bool, formShown);
        QFETCH(QString, category);
        // No row uses 8536, so a group that still begins with it shows the form was left alone,
        // and any other shows the pick arrived.
        chooseGroup(u"8536"_s);
        if (formShown)
            form->show();
        // Read after the group is chosen, since that choice may itself change the box.
        const QString before = box("edTNVED")->currentText();
        const int index = nodeIndex(*picker, code + u':');
        QVERIFY(index >= 0);
        const QString text = picker->nodes().at(index).text;
        // A node's parent is an index into the same list, not a pointer.
        const QString parent = picker->nodes().at(picker->nodes().at(index).parent).text;
        pick(code + u':');
        QVERIFY(!picker->isVisible());
        QCOMPARE(mainCode, code);
        QCOMPARE(mainHint, parent + u"\r\n"_s + text);
        if (!formShown) {
            QVERIFY(box("cbTnved_G")->currentText().startsWith(u"8536"_s));
            QCOMPARE(box("edTNVED")->currentText(), before);
            QVERIFY(prompt->texts().isEmpty());
            return;
        }
        QVERIFY(box("cbTnved_G")->currentText().startsWith(code.left(4)));
        // With several categories the form asks for one, drops the category list down and does not
        // fill in the node's text; with a single category it fills both boxes without asking.
        if (category.isEmpty()) {
            QCOMPARE(prompt->texts(), QStringList{kFirstCategory});
            QVERIFY(box("cbKategoriya")->view()->isVisible());
            QVERIFY(box("edTNVED")->currentText() != text);
            box("cbKategoriya")->hidePopup();
        } else {
            QVERIFY(prompt->texts().isEmpty());
            QCOMPARE(box("cbKategoriya")->currentText(), category);
            QCOMPARE(box("edTNVED")->currentText(), text);
            QCOMPARE(box("edTNVED")->toolTip(), text);
        }
        form->hide();
    }

    // Spells the hint out in full. The table-driven test builds its expectation from the tree
    // itself, so it would not notice a changed wording there.
    void theHintOfATorch()
    {
        form->hide();
        pick(u"8513100000:"_s);
        QCOMPARE(mainHint,
                 u"8513: Фонари портативные электрические, работающие от собственного источника энергии "
                 u"(например, батарей сухих элементов, аккумуляторов, магнето), кроме осветительного "
                 u"оборудования товарной позиции 8512\r\n8513100000: фонари"_s);
    }

    // The file is the tree as the program carries it: a line per node in tree order,
    // a tab per level, windows-1251, CR LF.
    void theSavedTreeIsTheResource()
    {
        const QString path = home->file(u"радио"_s);
        // The answer must be waiting before the click that asks for a file name. It has no
        // extension; the saved file is then found under the same name with ".txt" added.
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        QCOMPARE(prompt->requests().last().fileName, u"ТН ВЭД РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        const QByteArray saved = fileBytes(path + u".txt"_s);
        QCOMPARE(saved, Tradio_OpisanieFRM::treeText());
        const QStringList lines = platform::fromCp1251(saved).split(u"\r\n"_s);
        // Each of the 311 nodes ends in CR LF, so the split leaves one empty piece after the last:
        // 312.
        QCOMPARE(lines.size(), 312);
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines.at(7), u"\t8512100000 : НЕ МАРКИРУЮТСЯ приборы освещения или визуальной сигнализации, "
                              u"используемые на велосипедах"_s);
        // The expression has to match the whole line, hence the closing ".*". Eight tabs mean
        // level 8, the ninth level.
        const int deep = int(lines.indexOf(QRegularExpression(u"^\\t{8}8539511014: .*"_s)));
        QVERIFY(deep > 0);
        // The parent stands directly above with seven tabs, so this is its first child. The check
        // for more than 0 keeps the index valid.
        QVERIFY(lines.at(deep - 1).startsWith(u"\t\t\t\t\t\t\t853951101: "_s));
    }

    void screenshotOfThePicker()
    {
        picker->resize(1000, 700);
        picker->show();
        picker->TreeView1->expandAll();
        picker->selectNode(nodeIndex(*picker, u"8539311000:"_s));
        // Waits until the window is really on screen, so the picture is not taken of an unpainted
        // one.
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        testsupport::screenshot(picker.get(), u"radio_picker.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestRadioPicker)
#include "tst_radiopicker.moc"
