/*
 * Drives the main window's analog-card action and its fill by GTIN through the actual forms, with
 * a fake HTTP service answering for the catalogue. Before each test init starts a session and
 * points the NationalCatalog host at the fake; chooseGroup then creates the forms and selects the
 * medical group, and codes loads the code grid. One test follows a selected code through a single
 * request to the fields of the modal form, the other follows the form's attribute grid through the
 * saved file into the code grid. The forms are reached through global pointers, so chooseGroup has
 * to run before they are used.
 */
#include "app/Markirovka.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

const QString kInn = u"7707083893"_s;
// Looked up with findText, which by default compares the whole text and its case, so it has to
// equal the combo box entry exactly.
const QString kCaption = u"МЕДИЦИНСКИЕ ИЗДЕЛИЯ"_s;
// Another producer's cane.
const QString kCane = u"04607777777774"_s;

} // namespace

// The main window and the medical-device form: "Создать аналогичный товар" on a code
// of a medical device opens the form on a new technical card made from the card of
// the code's GTIN, and the cards the form's attribute view put into the GTIN list
// file fill the code grid under the group's titles.
class TestWheelchairsMain : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on *http and declared after it, so it is also destroyed before it.
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;

    void chooseGroup()
    {
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
        TMarkirovka* m = Markirovka;
        // findText gives -1 for a missing caption, which would leave no group selected. The select
        // handler is then called directly, and the INN is written last so that the group change
        // cannot replace it.
        m->cbGrupp->setCurrentIndex(m->cbGrupp->findText(kCaption));
        m->cbGruppSelect();
        m->INN_CZ->setText(kInn);
    }
    // Each code is 01, a 14-digit GTIN, 21 and the serial 5AbCdEfGhIjKl, so 04607777777774 becomes
    // 0104607777777774215AbCdEfGhIjKl. Callers must pass all 14 digits, because a shorter GTIN
    // would shift the 21 and the serial. Rows count from 0 with no title row.
    void codes(const QStringList& gtins)
    {
        TMarkirovka* m = Markirovka;
        m->sgKod->setColCount(3);
        m->sgKod->setRowCount(int(gtins.size()));
        for (int r = 0; r < gtins.size(); ++r)
            m->sgKod->setRows(
                r, {QString::number(r + 1), u"01"_s + gtins.at(r) + u"215AbCdEfGhIjKl"_s, QString()});
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        // The session ends while the fake service still exists, and the catalogue goes before the
        // service it was built on.
        endSession();
        catalogue.reset();
        http.reset();
    }

    void analogCardOfAMedicalCode()
    {
        // The card has a good_id and a GTIN of its own, so the empty fields expected below show
        // that neither is carried over to the new card.
        json cane{{"good_id", 555001},
                  {"good_name", "Трость опорная \"Шаг\""},
                  {"brand_name", "Ортоника"},
                  {"identified_by", json::array({{{"type", "gtin"}, {"value", kCane.toStdString()}}})},
                  {"categories", json::array({{{"cat_name", "Трости и трости-сиденья"}}})},
                  {"good_attrs", json::array({{{"attr_id", 13933}, {"attr_value", "9021109000"}},
                                              {{"attr_id", 2504}, {"attr_value", "Ортоника"}},
                                              {{"attr_id", 2478}, {"attr_value", "Трость опорная \"Шаг\""}},
                                              {{"attr_id", 2630}, {"attr_value", "RU"}}})}};
        catalogue->store().add(cane, false);
        chooseGroup();
        codes({u"04601234567890"_s, kCane});
        TMarkirovka* m = Markirovka;
        // Row 1 is the second code, kCane. The first code has no card in the store, so using the
        // wrong row would show up in the request.
        m->sgKod->setRow(1);

        TNC_wheelchairs_frm* form = NC_wheelchairs_frm;
        bool shown = false;
        QString type, gtin, goodId, title, group, name, category;
        bool gtinEnabled = true;
        // trigger() does not return while the form is modal, so the form has to be read and closed
        // from inside its event loop. The zero interval fires on each pass of the loop, and ticks
        // before the form becomes the active modal widget do nothing.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() != form)
                return;
            // Values are only copied here and compared after trigger() returns: a failing QVERIFY
            // would leave just the lambda, skip reject() and keep the form open.
            shown = true;
            type = form->cbTovarGtin->currentText();
            gtin = form->acGtinBox->currentText();
            gtinEnabled = form->acGtinBox->isEnabled();
            goodId = form->edGoodId->text();
            title = form->gbKart->title();
            group = form->cbTnved_G->currentText();
            name = form->mmNK->toPlainText();
            category = form->cbKategoriya->currentText();
            if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
                form->grab().save(QDir(dir).filePath(u"wheelchairs-analog-card.png"_s));
            form->reject();
        });
        closer.start();
        m->nAnalogAdd->trigger();
        closer.stop();

        // Checked first, since without the form the variables would still hold their initial
        // values and the empty GTIN and good_id would match by accident.
        QVERIFY(shown);
        QCOMPARE(http->requests().size(), 1);
        QCOMPARE(http->last().path, u"/v3/product"_s);
        // The leading zero is dropped for the request: 04607777777774 is asked for as
        // 4607777777774.
        QCOMPARE(http->last().param(u"gtin"_s), kCane.mid(1));
        QCOMPARE(type, u"Техническая карточка"_s);
        QCOMPARE(title, u"Техническая карточка (новая)"_s);
        QCOMPARE(gtin, QString());
        QVERIFY(!gtinEnabled);
        QCOMPARE(goodId, QString());
        QVERIFY2(group.startsWith(u"9021"_s), qPrintable(group));
        QCOMPARE(category, u"Трости и трости-сиденья"_s);
        QCOMPARE(name, u"Трость опорная \"Шаг\""_s);
    }

    // The form's attribute table written to the GTIN list file, then "Заполнить таблицу
    // по сохраненным GTIN": each code's row takes its own card's fields, titled by the
    // medical form.
    void codeGridFilledFromTheAttributeView()
    {
        chooseGroup();
        TNC_wheelchairs_frm* form = NC_wheelchairs_frm;
        platform::StringGrid& g = *form->sgNK;
        // The 28 columns match the length of both lists below; row 0 holds the titles and the
        // cards start at row 1.
        g.setColCount(28);
        g.setRowCount(3);
        g.setRows(0, form->profile().layouts.value(u"REK"_s).titles);
        QStringList first(28), second(28);
        first[0] = u"9021"_s;
        first[1] = u"Трость \"Опора\""_s;
        first[2] = u"Ортоника"_s;
        first[5] = u"ТРОСТЬ"_s;
        first[7] = u"УНИСЕКС"_s;
        first[11] = u"9021109000"_s;
        first[13] = u"CN"_s;
        // This GTIN has 13 digits and the second card's has 14, while both codes carry 14, so the
        // match has to work with and without the leading zero.
        first[14] = u"4600000000017"_s;
        first[25] = u"901"_s;
        second[0] = u"9021"_s;
        second[1] = u"Костыль"_s;
        second[14] = u"04600000000024"_s;
        second[25] = u"902"_s;
        g.setRows(1, first);
        g.setRows(2, second);
        QVERIFY(form->SaveRekTxt());

        // The codes come in the reverse order of the file's cards, so a fill by position would
        // fail: grid row 0 must get the card from file row 2.
        codes({u"04600000000024"_s, u"04600000000017"_s});
        TMarkirovka* m = Markirovka;
        m->btnFillGTINClick();
        // Cells takes the column first, then the row. The two layouts number their columns
        // differently: file column 1 lands in grid column 5, 25 in 10 and 11 in 9.
        QCOMPARE(m->sgKod->Cells(5, 0), u"Костыль"_s);
        QCOMPARE(m->sgKod->Cells(10, 0), u"902"_s);
        QCOMPARE(m->sgKod->Cells(5, 1), u"Трость \"Опора\""_s);
        QCOMPARE(m->sgKod->Cells(6, 1), u"Ортоника"_s);
        // No INN was put into the card's row above; the expected value is the one chooseGroup
        // wrote to INN_CZ.
        QCOMPARE(m->sgKod->Cells(8, 1), kInn);
        QCOMPARE(m->sgKod->Cells(9, 1), u"9021109000"_s);
        QCOMPARE(m->sgKod->Cells(12, 1), u"CN"_s);
        QCOMPARE(m->sgKod->Cells(19, 1), u"УНИСЕКС"_s);
        QCOMPARE(m->sgKodZ->Cells(5, 0), u"Наименование (Pr3)"_s);
        QCOMPARE(m->sgKodZ->Cells(9, 0), u"ТН ВЭД"_s);
        QCOMPARE(m->sgKodZ->Cells(12, 0), u"Страна (10)"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestWheelchairsMain)
#include "tst_wheelchairsmain.moc"
