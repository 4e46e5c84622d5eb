/*
 * Drives the footwear code wizard through its own check boxes and lists, then compares the code it
 * shows and the questions it leaves visible with expected values. Steps are written as
 * comma-separated strings; run splits them and act performs them one by one, so their order
 * matters: a control has to be visible when its turn comes. The table built by paths() serves two
 * tests, one that plays its rows and one that compares its codes with the footwear tree. The last
 * test joins the wizard to a card form and checks what finishing and cancelling leave in the
 * form's code box.
 */
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/PodborTNVED.h"
#include "catalogue/shoes/shoes_OpisanieFRM.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The TN VED wizard of heading 6403 driven through its controls: every path of its
// questions to its code, the questions withdrawn and put back, the unisex gender
// and the code handed to the footwear card form.
class TestShoesWizard : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TPodborTNVED> wizard;

    // Clicks "name" (a check box), or chooses "name:item" in a list: the sole by its
    // index, a gender by its text.
    void act(const QString& step)
    {
        // The split is at the first colon: "cbPolIkra:Женская" gives the name cbPolIkra here and
        // the item Женская further down. A plain "ckSport" is its own name.
        const QString name = step.section(u':', 0, 0);
        if (auto* box = wizard->findChild<QCheckBox*>(name)) {
            // isVisibleTo tells whether the box would show if the wizard did, so what counts is a
            // question hidden inside the wizard. A failed check returns from act alone, and run
            // goes on to the next step.
            QVERIFY2(box->isVisibleTo(wizard.get()), qPrintable(step));
            box->click();
            return;
        }
        auto* list = wizard->findChild<QComboBox*>(name);
        QVERIFY2(list && list->isVisibleTo(wizard.get()), qPrintable(step));
        const QString item = step.section(u':', 1);
        bool number = false;
        // "0" parses and is used as an index; "Женская" does not, so it is looked up by text. An
        // item the list lacks, such as Унисекс under a leather sole, gives -1 and fails the check
        // below.
        int at = item.toInt(&number);
        if (!number)
            at = list->findText(item);
        QVERIFY2(at >= 0, qPrintable(step));
        list->setCurrentIndex(at);
        // Qt sends activated for a user's choice and not for setCurrentIndex, so it is sent by
        // hand. It goes out even when the item was already current and setCurrentIndex changed
        // nothing.
        emit list->activated(at);
    }
    void run(const QString& steps)
    {
        // Skipping empty parts lets an empty string, as in the "start" row, click nothing.
        for (const QString& step : steps.split(u',', Qt::SkipEmptyParts))
            act(step);
    }
    QStringList shownRows() const
    {
        QStringList out;
        // The result follows this order and is compared item by item, so expected lists must keep
        // it too. ckSport, ckSnow, ckDerevo and cbPolIkra are not looked at, which is why no
        // expected list names them.
        for (const char* name : {"ckPodnosok", "cbPodoshva", "ckSandal", "ckLodig", "ckIkra", "ckTapki",
                                 "ckSoyuz", "ckKabluk", "cbPolOnly"})
            if (wizard->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(wizard.get()))
                out << QString::fromLatin1(name);
        return out;
    }

    // Every path of the questions: the clicks and the code they give.
    static QList<std::pair<QString, QString>> paths()
    {
        QList<std::pair<QString, QString>> out;
        const auto row = [&](const QString& steps, const QString& code) { out.append({steps, code}); };
        const QString leather = u"ckSport,ckPodnosok,ckSandal"_s; // sole of natural leather, no sandals
        // Choosing sole 0 yields a code by itself. The leather path needs the ckSandal click
        // instead, because its sole is already set and the code stays 6403200000 until then.
        const QString rubber = u"ckSport,ckPodnosok,cbPodoshva:0"_s;
        // The second click returns the box to its starting state. The code is empty until
        // something is clicked, so the code of the starting answer takes two clicks.
        row(u"ckSnow,ckSnow"_s, u"6403120000"_s);
        row(u"ckSnow"_s, u"6403190000"_s);
        row(u"ckSport"_s, u"6403400000"_s);
        row(u"ckSport,ckPodnosok"_s, u"6403200000"_s);
        row(leather, u"6403510500"_s);
        row(rubber, u"6403910500"_s);
        row(leather + u",ckLodig"_s, u"6403590500"_s);
        row(rubber + u",ckLodig"_s, u"6403990500"_s);
        const QStringList genders = {u"Детская"_s, u"Мужская"_s, u"Женская"_s, u"Унисекс"_s};
        // Ankle without platform: the calf and its gender.
        const QStringList calfLeather = {u"6403519100"_s, u"6403519500"_s, u"6403519900"_s};
        const QStringList calfOther = {u"6403919100"_s, u"6403919600"_s, u"6403919800"_s, u"6403919300"_s};
        const QStringList ankleLeather = {u"6403511100"_s, u"6403511500"_s, u"6403511900"_s};
        const QStringList ankleOther = {u"6403911100"_s, u"6403911600"_s, u"6403911800"_s, u"6403911300"_s};
        const QStringList strapsLeather = {u"6403593100"_s, u"6403593500"_s, u"6403593900"_s};
        const QStringList strapsOther = {u"6403993100"_s, u"6403993600"_s, u"6403993800"_s, u"6403993300"_s};
        const QStringList plainLeather = {u"6403599100"_s, u"6403599500"_s, u"6403599900"_s};
        const QStringList plainOther = {u"6403999100"_s, u"6403999600"_s, u"6403999800"_s, u"6403999300"_s};
        for (int g = 0; g < 4; ++g) {
            const QString& gender = genders.at(g);
            const auto add = [&](const QString& steps, const QStringList& codes) {
                // The lists are indexed by gender. Those for leather hold three codes, so at g = 3
                // (Унисекс) they add no row. The loop gives 4 × 3 + 4 × 4 = 28 rows.
                if (g < codes.size())
                    row(steps, codes.at(g));
            };
            add(leather + u",ckDerevo,cbPolIkra:"_s + gender, calfLeather);
            add(rubber + u",ckDerevo,cbPolIkra:"_s + gender, calfOther);
            add(leather + u",ckDerevo,ckIkra,cbPolIkra:"_s + gender, ankleLeather);
            add(rubber + u",ckDerevo,ckIkra,cbPolIkra:"_s + gender, ankleOther);
            add(leather + u",ckDerevo,ckLodig,ckTapki,ckKabluk,cbPolOnly:"_s + gender, strapsLeather);
            add(rubber + u",ckDerevo,ckLodig,ckTapki,ckKabluk,cbPolOnly:"_s + gender, strapsOther);
            add(leather + u",ckDerevo,ckLodig,ckTapki,ckSoyuz,cbPolOnly:"_s + gender, plainLeather);
            add(rubber + u",ckDerevo,ckLodig,ckTapki,ckSoyuz,cbPolOnly:"_s + gender, plainOther);
        }
        // These four paths stop before a gender is chosen. With the 8 rows at the top and the 28
        // of the loop they make the 40 that thePathsCoverTheHeading expects.
        row(leather + u",ckDerevo,ckLodig"_s, u"6403595000"_s);
        row(rubber + u",ckDerevo,ckLodig"_s, u"6403995000"_s);
        row(leather + u",ckDerevo,ckLodig,ckTapki"_s, u"6403591100"_s);
        row(rubber + u",ckDerevo,ckLodig,ckTapki"_s, u"6403991100"_s);
        return out;
    }

private slots:
    void init()
    {
        startSession();
        // Qt Test calls init before every test function and every data row, so no answer carries
        // over from one path to the next.
        wizard = std::make_unique<TPodborTNVED>();
        wizard->show();
    }
    void cleanup()
    {
        // The reverse of init: the wizard goes before the session it was made in.
        wizard.reset();
        endSession();
    }

    void everyPathGivesItsCode_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("code");
        // The code names the row. No code occurs twice in paths(), so a failure points to one
        // path.
        for (const auto& [steps, code] : paths())
            QTest::addRow("%s", qPrintable(code)) << steps << code;
    }
    void everyPathGivesItsCode()
    {
        QFETCH(QString, steps);
        QFETCH(QString, code);
        // Empty before the first click, so the code compared below must come from these steps.
        QCOMPARE(wizard->pTNVED->text(), QString());
        run(steps);
        QCOMPARE(wizard->pTNVED->text(), code);
        QCOMPARE(wizard->wizard().code(), code);
    }

    // The paths reach every code of heading 6403 in the footwear tree, each once.
    void thePathsCoverTheHeading()
    {
        QStringList reached;
        for (const auto& [steps, code] : paths())
            reached << code;
        QStringList tree;
        QList<NkTnVedTree::Node> nodes;
        QVERIFY(NkTnVedTree::read(Tshoes_OpisanieFRM::treeText(), nodes));
        // A full code has ten characters before its colon: "6403120000:" has the colon at index 10
        // and is kept, while a group with a shorter number, its colon at 4 or 6, is passed over.
        for (const NkTnVedTree::Node& n : nodes)
            if (n.text.startsWith(u"6403"_s) && n.text.indexOf(u':') >= 10)
                tree << n.text.left(10);
        QCOMPARE(reached.size(), 40);
        // The two lists are gathered in different orders, hence the sorting. Duplicates survive
        // it, so a code reached twice would not match a tree that holds it once.
        reached.sort();
        tree.sort();
        QCOMPARE(reached, tree);
    }

    void answersWithdrawTheQuestionsBelow_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("start") << QString() << QString() << QStringList();
        QTest::newRow("sport unticked offers the toe-cap")
            << u"ckSport"_s << u"6403400000"_s << QStringList{u"ckPodnosok"_s};
        QTest::newRow("toe-cap unticked offers the sole and sandals")
            << u"ckSport,ckPodnosok"_s << u"6403200000"_s
            << QStringList{u"ckPodnosok"_s, u"cbPodoshva"_s, u"ckSandal"_s};
        // The last click ticks ckSport again. The code becomes the one that two clicks on ckSnow
        // give, with nothing left of the gender.
        QTest::newRow("back from a gender to sport")
            << u"ckSport,ckPodnosok,ckSandal,ckDerevo,ckLodig,ckTapki,ckSoyuz,cbPolOnly:Женская,ckSport"_s
            << u"6403120000"_s << QStringList();
        // The second click on ckLodig ticks it again, so ckTapki and ckSoyuz go and ckIkra
        // appears. 6403519100 is the first code of calfLeather: Детская counts without being
        // chosen.
        QTest::newRow("back to the platform resets the lower rows")
            << u"ckSport,ckPodnosok,ckSandal,ckDerevo,ckLodig,ckTapki,ckSoyuz,ckLodig"_s << u"6403519100"_s
            << QStringList{u"ckPodnosok"_s, u"cbPodoshva"_s, u"ckSandal"_s, u"ckLodig"_s, u"ckIkra"_s};
        // Clicked twice, ckKabluk takes cbPolOnly away again, and the code returns to that of
        // ckTapki alone.
        QTest::newRow("heel ticked withdraws the gender")
            << u"ckSport,ckPodnosok,ckSandal,ckDerevo,ckLodig,ckTapki,ckKabluk,ckKabluk"_s << u"6403591100"_s
            << QStringList{u"ckPodnosok"_s, u"cbPodoshva"_s, u"ckSandal"_s, u"ckLodig"_s,
                           u"ckTapki"_s,    u"ckSoyuz"_s,    u"ckKabluk"_s};
        QTest::newRow("straps unticked hide the heel")
            << u"ckSport,ckPodnosok,ckSandal,ckDerevo,ckLodig,ckTapki,ckSoyuz"_s << u"6403599100"_s
            << QStringList{u"ckPodnosok"_s, u"cbPodoshva"_s, u"ckSandal"_s, u"ckLodig"_s,
                           u"ckTapki"_s,    u"ckSoyuz"_s,    u"cbPolOnly"_s};
    }
    void answersWithdrawTheQuestionsBelow()
    {
        QFETCH(QString, steps);
        QFETCH(QString, code);
        QFETCH(QStringList, rows);
        run(steps);
        QCOMPARE(wizard->pTNVED->text(), code);
        QCOMPARE(shownRows(), rows);
    }

    void questionsPutBackTheirFirstAnswers()
    {
        run(u"ckSport,ckPodnosok,cbPodoshva:0,ckDerevo,ckLodig,ckTapki,ckSoyuz,cbPolOnly:Унисекс"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403999300"_s);
        run(u"ckSport"_s);
        QVERIFY(wizard->ckSport->isChecked() && wizard->ckSnow->isVisible());
        // Down again: every question as at first, except the sole, which keeps rubber.
        run(u"ckSport"_s);
        QVERIFY(wizard->ckPodnosok->isChecked());
        run(u"ckPodnosok"_s);
        // Unticking the toe-cap chooses the leather sole.
        QCOMPARE(wizard->cbPodoshva->currentIndex(), 2);
        run(u"cbPodoshva:0"_s);
        // Both were unticked on the first way down, so finding them ticked shows that going back
        // to ckSport reset them.
        QVERIFY(wizard->ckDerevo->isChecked() && wizard->ckLodig->isChecked());
        run(u"ckDerevo,ckLodig"_s);
        QVERIFY(wizard->ckTapki->isChecked());
        run(u"ckTapki"_s);
        QVERIFY(wizard->ckSoyuz->isChecked() && wizard->ckKabluk->isChecked());
        run(u"ckSoyuz"_s);
        // The first way down ended at Унисекс and 6403999300; with the list back at its first
        // gender the same clicks give 6403999100.
        QCOMPARE(wizard->cbPolOnly->currentText(), u"Детская"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403999100"_s);
    }

    // A change of the heel alone keeps the gender chosen; the code follows whichever
    // of straps and heel was clicked last.
    void theHeelKeepsTheGender()
    {
        run(u"ckSport,ckPodnosok,ckSandal,ckDerevo,ckLodig,ckTapki,ckKabluk,cbPolOnly:Женская"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403593900"_s);
        // This click ticks the heel and the code drops to the one without a gender. The next click
        // unticks it, and 6403593900 must return with no new choice in the list.
        run(u"ckKabluk"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403591100"_s);
        run(u"ckKabluk"_s);
        QCOMPARE(wizard->cbPolOnly->currentText(), u"Женская"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403593900"_s);
        // The heel ends up ticked, then the straps are unticked and ticked again. The last click
        // is on ckSoyuz and must also lead to the code without a gender.
        run(u"ckKabluk,ckSoyuz,ckSoyuz"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403591100"_s);
    }

    void unisexIsOfferedOnceForOtherSoles()
    {
        const auto unisexIn = [](const QComboBox* box) {
            // Counts every match instead of stopping at the first, so an entry added twice shows
            // as 2.
            int n = 0;
            for (int i = 0; i < box->count(); ++i)
                n += box->itemText(i) == u"Унисекс"_s ? 1 : 0;
            return n;
        };
        run(u"ckSport,ckPodnosok"_s);
        QCOMPARE(unisexIn(wizard->cbPolIkra), 0);
        run(u"cbPodoshva:0,ckDerevo,cbPolIkra:Унисекс"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403919300"_s);
        // Leather removes the entry, sole 0 puts it back, and going from 0 straight to 3 must not
        // add another: three genders and one Унисекс make 4.
        run(u"cbPodoshva:2,cbPodoshva:0,cbPodoshva:3"_s);
        QCOMPARE(unisexIn(wizard->cbPolIkra), 1);
        QCOMPARE(unisexIn(wizard->cbPolOnly), 1);
        QCOMPARE(wizard->cbPolIkra->count(), 4);
        // Back to leather: the unisex choice falls back to the first gender.
        run(u"cbPodoshva:2"_s);
        QCOMPARE(unisexIn(wizard->cbPolIkra), 0);
        QCOMPARE(wizard->cbPolIkra->currentText(), u"Детская"_s);
        QCOMPARE(wizard->pTNVED->text(), u"6403200000"_s);
    }

    void theCodeGoesToTheCardForm()
    {
        TNC_shoes_frm form;
        // init built the wizard without this form; the global is what the test sets to lead from
        // the wizard to it.
        NC_shoes_frm = &form;
        form.host.inn = [] { return u"7707083893"_s; };
        form.host.mainGeometry = [] { return QRect(); };
        form.FormShow();
        form.show();
        // The form's button opens the fixture's wizard, so run and the form work on the same
        // object.
        form.showWizard = [this] { wizard->show(); };
        QVERIFY(form.pNoTnVed->isHidden());
        for (int i = 0; i < form.cbTnved_G->count(); ++i)
            if (form.cbTnved_G->itemText(i).startsWith(u"6403"_s))
                form.cbTnved_G->setCurrentIndex(i);
        QVERIFY(form.sbPodborTNVED->isVisible());
        // A code left in the box beforehand makes the emptying visible; an untouched box would
        // fail the comparison below.
        form.edTNVED->setEditText(u"6403999999"_s);
        // Finished before any answer: the banner is empty, and so is the box.
        form.sbPodborTNVED->click();
        wizard->SpeedButton1->click();
        QVERIFY(!wizard->isVisible());
        QCOMPARE(form.edTNVED->currentText(), QString());
        form.sbPodborTNVED->click();
        run(u"ckSport,ckPodnosok,ckSandal,ckLodig"_s);
        testsupport::screenshot(wizard.get(), u"shoes_wizard.png"_s);
        // Cancelled: the box stays.
        wizard->SpeedButton2->click();
        QCOMPARE(form.edTNVED->currentText(), QString());
        // Opened again with no new clicks: the answers given before the cancel are still there,
        // and finishing now hands over 6403590500.
        form.sbPodborTNVED->click();
        wizard->SpeedButton1->click();
        QCOMPARE(form.edTNVED->currentText(), u"6403590500"_s);
        QVERIFY(form.cbTnved_G->currentText().startsWith(u"6403"_s));
        // The form is a local object, so the global is cleared before the form is destroyed.
        NC_shoes_frm = nullptr;
    }
};

TEXTORIAN_TEST_MAIN(TestShoesWizard)
#include "tst_shoeswizard.moc"
