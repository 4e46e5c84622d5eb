#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/chemistry/chemistry_OpisanieFRM.h"
#include "catalogue/core/NkTnVedTree.h"
#include "platform/Cp1251.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The household-chemicals TN VED picker: its tree, the nodes it takes, the pick into
// the card form and the main window with the CR LF hint, the saved tree.
class TestChemistryPicker : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Tchemistry_OpisanieFRM> picker;
    std::unique_ptr<TNC_chemistry_frm> form;
    QString mainCode, mainHint;

    void pick(const QString& begin)
    {
        const int index = nodeIndex(*picker, begin);
        QVERIFY2(index >= 0, qPrintable(begin));
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
    }

private slots:
    void init()
    {
        startSession();
        mainCode.clear();
        mainHint.clear();
        picker = std::make_unique<Tchemistry_OpisanieFRM>();
        form = std::make_unique<TNC_chemistry_frm>();
        NC_chemistry_frm = form.get();
        wireCardHost(*form, [] { return u"7707083893"_s; });
        form->FormActivate();
        form->FormShow();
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
        NC_chemistry_frm = nullptr;
        endSession();
    }

    // 66 nodes under the eight headings, 29 codes to choose, 16 shown as not marked,
    // four levels below a heading; every code the form offers is in the tree.
    void theTree()
    {
        QCOMPARE(picker->nodes().size(), 66);
        int chosen = 0, notMarked = 0, depth = 0;
        QStringList roots;
        for (const NkTnVedTree::Node& n : picker->nodes()) {
            QVERIFY2(n.text.size() <= 255, qPrintable(n.text.left(12)));
            chosen += n.text.indexOf(u':') == 10 ? 1 : 0;
            notMarked += n.text.contains(u" (НЕ МАРКИРУЕТСЯ): "_s) ? 1 : 0;
            depth = std::max(depth, n.level + 1);
            if (n.level == 0)
                roots << n.text.left(4);
        }
        QCOMPARE(chosen, 29);
        QCOMPARE(notMarked, 16);
        QCOMPARE(depth, 5);
        QCOMPARE(roots, (QStringList{u"3304"_s, u"3305"_s, u"3306"_s, u"3307"_s, u"3401"_s, u"3402"_s,
                                     u"3405"_s, u"8212"_s}));
        QCOMPARE(
            picker->RichEdit1->toPlainText(),
            u" \nКОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ В ТОВАРНОЙ ГРУППЕ \"КОСМЕТИКА, БЫТОВАЯ "
            u"ХИМИЯ И ТОВАРЫ ЛИЧНОЙ ГИГИЕНЫ\"\n \nКлассификатор ТН ВЭД (Товарная Номенклатура "
            u"Внешне-Экономической Деятельности)"_s);
        const QStringList texts = picker->nodeTexts();
        for (int g = 0; g < form->cbTnved_G->count(); ++g)
            for (const QString& code :
                 form->profile().list(u"codes "_s + form->cbTnved_G->itemText(g).left(4)))
                QVERIFY2(texts.contains(code), qPrintable(code));
    }

    // Only a ten-digit code followed by its colon is taken: headings, groups of codes
    // and codes not marked leave everything as it was and the window open.
    void onlyMarkedCodesArePicked_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("picked");
        QTest::newRow("heading") << u"3305:"_s << false;
        QTest::newRow("group of codes") << u"33059:"_s << false;
        QTest::newRow("deep group") << u"340290100:"_s << false;
        QTest::newRow("not marked") << u"3402901001 (НЕ МАРКИРУЕТСЯ)"_s << false;
        QTest::newRow("deepest marked") << u"3401110009:"_s << true;
        QTest::newRow("razor") << u"8212109000:"_s << true;
    }
    void onlyMarkedCodesArePicked()
    {
        QFETCH(QString, node);
        QFETCH(bool, picked);
        const QString before = form->edTNVED->currentText();
        pick(node);
        QCOMPARE(picker->isVisible(), !picked);
        QCOMPARE(mainCode, picked ? node.left(10) : QString());
        if (!picked)
            QCOMPARE(form->edTNVED->currentText(), before);
    }

    // A shampoo picked while the form is shown: its group, the whole node text in the
    // code box with its categories, the ten digits and the CR LF hint for the main window.
    void pickIntoTheForm()
    {
        form->show();
        pick(u"3305100000:"_s);
        QCOMPARE(form->cbTnved_G->currentText(), u"3305: Средства для волос"_s);
        QCOMPARE(form->edTNVED->currentText(), u"3305100000: Шампуни"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Шампуни"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ШАМПУНЬ"_s);
        QCOMPARE(mainCode, u"3305100000"_s);
        QCOMPARE(mainHint, u"3305: Средства для волос\r\n3305100000: Шампуни"_s);
        form->hide();
        // Hidden, the form keeps its code; the main window still gets the pick.
        pick(u"8212200000:"_s);
        QCOMPARE(form->edTNVED->currentText(), u"3305100000: Шампуни"_s);
        QCOMPARE(mainCode, u"8212200000"_s);
    }

    // The saved tree is the resource: 66 lines, the deepest four tabs in.
    void theSavedTree()
    {
        const QString path = home->file(u"дерево"_s);
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        QCOMPARE(prompt->requests().last().fileName, u"ТН ВЭД бытовая химия"_s);
        const QByteArray saved = fileBytes(path + u".txt"_s);
        QCOMPARE(saved, Tchemistry_OpisanieFRM::treeText());
        const QStringList text = platform::fromCp1251(saved).split(u"\r\n"_s);
        QCOMPARE(text.size(), 67);
        QVERIFY(std::any_of(text.begin(), text.end(),
                            [](const QString& l) { return l.startsWith(u"\t\t\t\t3402901001 "_s); }));
    }

    void screenshotOfThePicker()
    {
        picker->resize(900, 700);
        picker->show();
        picker->TreeView1->expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        testsupport::screenshot(picker.get(), u"chemistry_picker.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestChemistryPicker)
#include "tst_chemistrypicker.moc"
