/*
 * Exercises the TN VED picker together with the card form it fills, with callbacks in place of the
 * main window that record the picked code and hint. The pick tests find a node by its code, select
 * it, call the double-click handler directly, then compare the picker's visibility, the recorded
 * values and, in one of them, the form's combo boxes. The remaining tests cover the node list, the
 * saved file and a screenshot. The form gets its node texts from the picker through a host
 * callback, so the picker has to outlive the form.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "catalogue/wheelchairs/wheelchairs_OpisanieFRM.h"
#include "platform/Cp1251.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The TN VED picker of medical devices: its tree, the nodes that can be picked, the
// pick handed to the card form and the main window, the saved tree.
class TestWheelchairsPicker : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Twheelchairs_OpisanieFRM> picker;
    // Declared after the picker, so it is destroyed first even without cleanup; its host callback
    // reads the picker.
    std::unique_ptr<TNC_wheelchairs_frm> form;
    // Last code and hint passed to mainPick. Qt runs init before each data row as well, so an
    // empty code after a double click means that this row made no pick.
    QString mainCode, mainHint;

private slots:
    void init()
    {
        startSession();
        picker = std::make_unique<Twheelchairs_OpisanieFRM>();
        form = std::make_unique<TNC_wheelchairs_frm>();
        // The global only borrows the form owned by this fixture, which is why cleanup sets it
        // back to null.
        NC_wheelchairs_frm = form.get();
        wireCardHost(*form, [] { return u"7707083893"_s; });
        // Set after wireCardHost, so that the wiring cannot replace it, and before FormShow, so
        // that the nodes are available when the form fills itself.
        form->host.tnvedNodes = [this] { return picker->nodeTexts(); };
        form->FormShow();
        mainCode.clear();
        mainHint.clear();
        picker->mainPick = [this](const QString& code, const QString& hint) {
            mainCode = code;
            mainHint = hint;
        };
        // There is no main window to take a position from, so the picker gets a null rectangle.
        picker->mainGeometry = [] { return QRect(); };
    }
    void cleanup()
    {
        // The form goes first because its tnvedNodes callback dereferences the picker.
        form.reset();
        picker.reset();
        NC_wheelchairs_frm = nullptr;
        endSession();
    }

    // 46 nodes under eight headings, the form's eight groups; 17 codes to pick and
    // three that are not marked; the descriptions cut at 255 characters.
    void theTree()
    {
        const QList<NkTnVedTree::Node>& nodes = picker->nodes();
        QCOMPARE(nodes.size(), 46);
        QStringList tops;
        int pickable = 0, notMarked = 0, deepest = 0;
        for (const NkTnVedTree::Node& n : nodes) {
            if (n.level == 0)
                tops << n.text.left(4);
            pickable += NkTnVedTree::pickable(n.text) ? 1 : 0;
            // An unmarked code has a blank before its colon. Characters 10 to 12 of "8539410000 :
            // " are " : ", while in "4015120001: " the colon comes right after the tenth digit.
            notMarked += n.text.mid(10, 3) == " : "_L1 ? 1 : 0;
            deepest = std::max(deepest, n.level);
            QVERIFY(n.text.size() <= 255);
        }
        QCOMPARE(tops, (QStringList{u"3926"_s, u"4015"_s, u"8421"_s, u"8539"_s, u"9018"_s, u"9021"_s,
                                    u"9022"_s, u"9619"_s}));
        QCOMPARE(pickable, 17);
        QCOMPARE(notMarked, 3);
        // Levels count from 0, so 4 is the fifth level.
        QCOMPARE(deepest, 4);
        QStringList groups;
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            groups << form->cbTnved_G->itemText(i).left(4);
        // Compares the order as well as the content: the form must list its groups in the same
        // sequence as the tree's top nodes.
        QCOMPARE(groups, tops);
        // toPlainText joins paragraphs with a line feed, so the paragraphs holding a single blank
        // appear as " " between the breaks and are part of the expected text.
        QCOMPARE(picker->RichEdit1->toPlainText(),
                 u" \nКОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ДЛЯ МЕДИЦИНСКИХ ИЗДЕЛИЙ\n \n"
                 u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне Экономической Деятельности)"_s);
    }

    // The colon closes each code, so "4015: " cannot be confused with longer codes such as 401512.
    // The rows cover four, six and seven digits, an unmarked ten-digit code, and codes at
    // different depths.
    void doubleClickPicksOnlyACode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("heading") << u"4015: "_s << false;
        QTest::newRow("subheading") << u"401512: "_s << false;
        QTest::newRow("seven digits") << u"9021909: "_s << false;
        QTest::newRow("not marked") << u"8539410000 : "_s << false;
        QTest::newRow("code") << u"4015120001: "_s << true;
        QTest::newRow("code on the fifth level") << u"8421392008: "_s << true;
    }
    void doubleClickPicksOnlyACode()
    {
        QFETCH(QString, node);
        QFETCH(bool, picked);
        const int index = nodeIndex(*picker, node);
        QVERIFY(index >= 0);
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        // A pick hides the picker and reports the first ten characters of the node, 4015120001 for
        // "4015120001: ". A refused node leaves the picker open and the recorded code empty.
        QCOMPARE(picker->isVisible(), !picked);
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
    }

    // A pick over the visible form chooses its group and code; the main window gets the
    // code with the parent's text, CR LF and the node as its hint.
    void doubleClickIntoTheFormAndTheMainWindow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<QString>("category");
        QTest::newRow("lamps") << u"8539490000"_s << true << u"Оборудование для обеззараживания и очистки"_s;
        QTest::newRow("gloves narrow the category")
            << u"4015120009"_s << true << u"Перчатки стоматологические, ветеринарные, диагностические"_s;
        QTest::newRow("form hidden: the main window only") << u"9619008909"_s << false << QString();
    }
    void doubleClickIntoTheFormAndTheMainWindow()
    {
        QFETCH(QString, code);
        QFETCH(bool, formShown);
        QFETCH(QString, category);
        // init calls FormShow without show(), so the form stays hidden unless the row asks for it.
        if (formShown)
            form->show();
        // Remembered before the pick, to show that a hidden form keeps its group.
        const QString group = form->cbTnved_G->currentText();
        // The colon directly after the tenth digit matches only the spelling of a marked code, not
        // the one with a blank before it.
        const int index = nodeIndex(*picker, code + u':');
        QVERIFY(index >= 0);
        const QString text = picker->nodes().at(index).text;
        // The parent is an index into the same node list. The codes used here lie below a heading,
        // so they have one; a top node could not be used this way.
        const QString parent = picker->nodes().at(picker->nodes().at(index).parent).text;
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        QVERIFY(!picker->isVisible());
        QCOMPARE(mainCode, code);
        QCOMPARE(mainHint, parent + u"\r\n"_s + text);
        if (formShown) {
            // The group is matched by the first four digits, 8539 for 8539490000, while the code
            // box must hold the node's full text.
            QVERIFY(form->cbTnved_G->currentText().startsWith(code.left(4)));
            QCOMPARE(form->edTNVED->currentText(), text);
            QCOMPARE(form->cbKategoriya->currentText(), category);
        } else {
            QCOMPARE(form->cbTnved_G->currentText(), group);
        }
        form->hide();
    }

    // The saved tree is the tree byte for byte: windows-1251, a tab per level, CR LF,
    // the trailing blanks and double blanks of the texts kept.
    void theSavedTree()
    {
        const QString path = home->file(u"дерево"_s);
        // The answer to the file prompt is prepared before the click, because the click is what
        // asks for the name.
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        QCOMPARE(prompt->requests().last().fileName, u"ТН ВЭД wheelchairs"_s);
        // The path is given without an extension, and the save adds .txt to it.
        const QByteArray saved = fileBytes(path + u".txt"_s);
        QCOMPARE(saved, Twheelchairs_OpisanieFRM::treeText());
        const QStringList lines = platform::fromCp1251(saved).split(u"\r\n"_s);
        // Each of the 46 nodes ends with CR LF, so the split leaves an empty 47th element, and
        // index 45 is the last node.
        QCOMPARE(lines.size(), 47);
        QCOMPARE(lines.at(3), u"\t40151: перчатки, рукавицы и митенки "_s);
        // Four tabs put this node on level 4, the deepest one. The blank before the colon and the
        // double blank after the bracket must survive the save.
        QCOMPARE(lines.at(15),
                 u"\t\t\t\t8421398002 : (НЕ МАРКИРУЕТСЯ)  сепараторы для очистки нефтяных газов, "
                 u"сепараторы для очистки как нефтяных газов, так и нефти"_s);
        QCOMPARE(lines.at(45), u"\t\t\t9619008909: из прочих материалов"_s);
    }

    void screenshotOfThePicker()
    {
        picker->resize(900, 700);
        // Collapsed branches would not be drawn, so the tree is opened before the picture is
        // taken.
        picker->TreeView1->expandAll();
        picker->show();
        testsupport::screenshot(picker.get(), u"wheelchairs_picker.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestWheelchairsPicker)
#include "tst_wheelchairspicker.moc"
