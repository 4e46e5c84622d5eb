/*
 * Drives the picker window through its own slots and checks what comes out: the two strings handed
 * to the mainPick callback, the fields of a card form reached through the global NC_bio_frm, and a
 * saved file. Each test runs on a fresh picker in a fresh session. A pick takes three steps in
 * order: nodeIndex turns a node's text into an index, selectNode makes that node current, and
 * TreeView1DblClick acts on the current node.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "catalogue/bio/bio_OpisanieFRM.h"
#include "catalogue/core/NkTnVedTree.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The TN VED picker of dietary supplements: its 80 nodes, the nodes that can be
// picked, the pick into the main window and the shown card form, the saved tree.
class TestBioPicker : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Tbio_OpisanieFRM> picker;
    // What the last pick delivered; both stay empty until mainPick is called, which is how a
    // refused pick shows.
    QString mainCode, mainHint;

private slots:
    void init()
    {
        startSession();
        picker = std::make_unique<Tbio_OpisanieFRM>();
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
        // The picker goes first because it was created inside the session that endSession closes.
        picker.reset();
        endSession();
    }

    // 22 headings, each with its codes directly beneath: 58 codes in all.
    void theTree()
    {
        const QList<NkTnVedTree::Node>& nodes = picker->nodes();
        QCOMPARE(nodes.size(), 80);
        QStringList tops;
        int codes = 0;
        for (const NkTnVedTree::Node& n : nodes) {
            QVERIFY2(n.text.size() <= 255, qPrintable(n.text));
            if (n.level == 0) {
                tops << n.text.left(4);
                // A heading has no ten-digit code, so the checks below are for the codes alone; 22
                // headings and 58 codes make up the 80 nodes.
                continue;
            }
            QCOMPARE(n.level, 1);
            QCOMPARE(n.text.indexOf(u':'), 10);
            // The parent field is an index into this same list, and a code must begin with its
            // heading's four digits: 1204009000 belongs under 1204.
            QCOMPARE(n.text.left(4), nodes.at(n.parent).text.left(4));
            ++codes;
        }
        QCOMPARE(tops,
                 u"1204 1208 1210 1212 1302 1504 1515 1516 1517 1602 1702 1704 1806 1904 2101 2106 2202 2922 "
                 u"2923 2936 3001 3002"_s.split(u' '));
        QCOMPARE(codes, 58);
        QCOMPARE(picker->RichEdit1->toPlainText().split(u'\n').value(1),
                 u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ БИОЛОГИЧЕСКИ АКТИВНЫХ ДОБАВОК"_s);
    }

    void doubleClickPicksOnlyACode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("heading") << u"2936: "_s << false;
        QTest::newRow("first code") << u"1204009000: "_s << true;
        QTest::newRow("vitamin") << u"2936270000: "_s << true;
        QTest::newRow("last node") << u"3002908000: "_s << true;
    }
    void doubleClickPicksOnlyACode()
    {
        QFETCH(QString, node);
        QFETCH(bool, picked);
        const int index = nodeIndex(*picker, node);
        // A text that is not found must stop the test here, before the index is used in
        // nodes().at().
        QVERIFY(index >= 0);
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        // A successful pick closes the window, while a double click on a heading leaves it open.
        QCOMPARE(picker->isVisible(), !picked);
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
        if (picked) {
            const NkTnVedTree::Node& n = picker->nodes().at(index);
            // The hint is two lines, the heading's text and then the code's, joined by CR LF.
            QCOMPARE(mainHint, picker->nodes().at(n.parent).text + u"\r\n"_s + n.text);
        }
    }

    // While the card form is shown the pick chooses its group, its code and, for 1212,
    // the category of the code; hidden, the form is left alone.
    void thePickReachesTheShownForm()
    {
        TNC_bio_frm form;
        NC_bio_frm = &form;
        wireCardHost(form, [] { return u"7707083893"_s; });
        form.FormActivate();
        form.FormShow();
        picker->show();
        picker->selectNode(nodeIndex(*picker, u"2936270000: "_s));
        picker->TreeView1DblClick();
        // The form has not been shown yet, so its group is still 1204 although the code picked
        // lies under 2936.
        QCOMPARE(form.cbTnved_G->currentText().left(4), u"1204"_s);

        form.show();
        // The first pick hid the picker, so it is shown again for the second.
        picker->show();
        picker->selectNode(nodeIndex(*picker, u"1212210000: "_s));
        picker->TreeView1DblClick();
        NC_bio_frm = nullptr;
        QCOMPARE(mainCode, u"1212210000"_s);
        QCOMPARE(form.cbTnved_G->currentText().left(4), u"1212"_s);
        QVERIFY(form.edTNVED->currentText().startsWith(u"1212210000: "_s));
        QCOMPARE(form.cbKategoriya->currentText(), u"Водные растительного происхождения (БАД)"_s);
        QVERIFY(form.cbKategoriya->isEnabled());
    }

    // The tree saved is the resource byte for byte (windows-1251, a tab per level, CR LF).
    void theSavedTree()
    {
        const QString path = home->path() + u"/tree.txt"_s;
        // The path has to be queued before the click, which asks for the file while it runs.
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        QCOMPARE(fileBytes(path), Tbio_OpisanieFRM::treeText());
        // One CR LF per node means that the last line is terminated too.
        QCOMPARE(Tbio_OpisanieFRM::treeText().count("\r\n"), 80);
        QCOMPARE(picker->saveName, u"ТН ВЭД bio"_s);
    }

    void screenshotOfThePicker()
    {
        picker->resize(1100, 760);
        picker->TreeView1->expandAll();
        picker->selectNode(nodeIndex(*picker, u"2936270000: "_s));
        picker->show();
        // Scrolling comes after expanding, selecting and showing, so that it works on the final
        // layout and brings the selected code into the picture.
        picker->TreeView1->scrollToItem(picker->TreeView1->currentItem());
        testsupport::screenshot(picker.get(), u"bio_picker.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestBioPicker)
#include "tst_biopicker.moc"
