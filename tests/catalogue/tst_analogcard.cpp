/*
 * Drives the main window's nAnalogAdd action on a code grid and checks the clothing form it opens.
 * The fake catalogue answers the lookup of the code's GTIN. The form runs modally inside
 * trigger(), so a timer started beforehand reads it into a Seen record and closes it, and the
 * checks run on that record afterwards. The settings are written before the forms are created, and
 * the group, INN and grid row are set before the action.
 */
#include "app/Markirovka.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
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
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

const QString kInn = u"7707083893"_s;
// Another producer's towel: the linen sample under a GTIN of its own.
const QString kTowel = u"04608888888885"_s;
const QString kJacket = u"04603333333334"_s; // the fake's sample of another producer
using Fields = QMap<QString, QString>;

// What the card form showed while it was open.
struct Seen
{
    // Set by the timer alone, so a form that did not open fails the first check instead of being
    // compared as a set of empty fields.
    bool shown = false;
    QString type, gtin, goodId, title, group;
    // Starts as true because the test expects false: the value has to come from the form.
    bool gtinEnabled = true;
    Fields fields;
};

} // namespace

// "Создать аналогичный товар" of the main window's code grid: the clothing card form
// opens on a new technical card made from the catalogue card of the code's GTIN.
class TestAnalogCard : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on *http, so it is created after the service and reset before it.
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        catalogue->addSamples();
        // The linen fixture gets its own good id and GTIN, which keeps it apart from the samples
        // added just before.
        json towel = testsupport::CardStore::fixture(u"linen"_s);
        towel["good_id"] = 3080801;
        towel["identified_by"][0]["value"] = kTowel.toStdString();
        catalogue->store().add(towel, false);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        endSession();
        catalogue.reset();
        http.reset();
    }

    void fromACodeOfTheGrid_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<bool>("techgtin"); // the card type the form remembers
        QTest::addColumn<QString>("group");
        QTest::addColumn<Fields>("fields");
        const Fields towel{{u"edTNVED"_s, u"6302600000: Из махровых полотенечных тканей, х/б"_s},
                           {u"cbTip6302"_s, u"Туалетное и кухонное"_s},
                           {u"mmNK"_s, u"Полотенце махровое \"Волна\""_s},
                           {u"ACcbBrand"_s, u"Волна"_s},
                           {u"ACcbVid"_s, u"ПОЛОТЕНЦЕ"_s},
                           {u"ACcbColor"_s, u"СИНИЙ"_s},
                           {u"ACcbTextil"_s, u"МАХРОВАЯ ТКАНЬ"_s},
                           {u"ACcbSize"_s, u"50x90"_s},
                           {u"mmSostav"_s, u"Хлопок 100%"_s},
                           {u"ACcbCountry"_s, u"076: БРАЗИЛИЯ (BR|BRA)"_s},
                           {u"edProduser"_s, u"ООО \"Текстиль\""_s},
                           {u"edDS"_s, u"ЕАЭС N RU Д-RU.РА01.В.12345/23"_s}};
        // The first two rows differ in the remembered card type and expect the same form: the
        // analogue is a technical card either way.
        QTest::newRow("a towel, unit cards remembered") << kTowel << false << u"6302"_s << towel;
        QTest::newRow("a towel, technical cards remembered") << kTowel << true << u"6302"_s << towel;
        QTest::newRow("a kit of another producer")
            << kJacket << false << u"6201"_s
            << Fields{{u"edTNVED"_s, u"6201400000: Пальто, куртки и аналогичные изделия мужские"_s},
                      {u"edSGR"_s, u"RU.77.01.34.001.Е.000123.01.24:::2024-01-31"_s}};
    }
    void fromACodeOfTheGrid()
    {
        QFETCH(QString, gtin);
        QFETCH(bool, techgtin);
        QFETCH(QString, group);
        QFETCH(Fields, fields);
        // The remembered type goes into the participant's own section, named by the INN, and is
        // written before createForms().
        QByteArray ini = home->read(u"Textorian.ini"_s);
        ini += "[" + kInn.toLatin1() + "]\r\ntechgtin=" + (techgtin ? "1" : "0") + "\r\n";
        home->write(u"Textorian.ini"_s, ini);
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
        TMarkirovka* m = Markirovka;
        m->cbGrupp->setCurrentIndex(m->cbGrupp->findText(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s));
        m->cbGruppSelect();
        m->INN_CZ->setText(kInn);
        m->sgKod->setColCount(3);
        m->sgKod->setRowCount(2);
        // The first row holds another GTIN, 04601234567890, so a lookup that ignored the selected
        // row would ask for the wrong card. In both codes "01" precedes the 14-digit GTIN and "21"
        // the serial.
        m->sgKod->setRows(0, {u"1"_s, u"0104601234567890215AbCdEfGhIjKl"_s, QString()});
        m->sgKod->setRows(1, {u"2"_s, u"01"_s + gtin + u"215MnOpQrStUvWx"_s, u"\u001d93abcd"_s});
        m->sgKod->setRow(1);

        TNC_lp_frm* form = NC_lp_frm;
        Seen seen;
        QTimer closer;
        // A zero interval fires whenever the event loop is idle, including the modal form's own
        // loop, which runs while trigger() has not yet returned.
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [&] {
            // Until the clothing form is the active modal window there is nothing to read, and the
            // next tick tries again.
            if (QApplication::activeModalWidget() != form)
                return;
            seen.shown = true;
            seen.type = form->cbTovarGtin->currentText();
            seen.gtin = form->acGtinBox->currentText();
            seen.gtinEnabled = form->acGtinBox->isEnabled();
            seen.goodId = form->edGoodId->text();
            seen.title = form->gbKart->title();
            seen.group = form->cbTnved_G->currentText();
            // Reads just the fields named by the data row, so the two maps can be compared whole.
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                seen.fields.insert(it.key(), form->textOf(it.key()));
            // With the variable set, a picture is saved under the row's name: "a towel, unit cards
            // remembered" gives analog-card-a-towel-unit-cards-remembered.png.
            if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
                QString name = QString::fromLatin1(QTest::currentDataTag());
                name.remove(u',').replace(u' ', u'-');
                form->grab().save(QDir(dir).filePath(u"analog-card-"_s + name + u".png"_s));
            }
            // Ends the modal loop, which lets trigger() return.
            form->reject();
        });
        closer.start();
        m->nAnalogAdd->trigger();
        closer.stop();

        QVERIFY(seen.shown);
        QCOMPARE(http->requests().size(), 1);
        QCOMPARE(http->last().path, u"/v3/product"_s);
        // The catalogue is asked with 13 digits: 04608888888885 goes out as 4608888888885.
        QCOMPARE(http->last().param(u"gtin"_s), gtin.mid(1));
        QCOMPARE(seen.type, u"Техническая карточка"_s);
        QCOMPARE(seen.title, u"Техническая карточка (новая)"_s);
        // The new card takes the description but not the identity: GTIN and good id are empty, and
        // the GTIN box is locked.
        QCOMPARE(seen.gtin, QString());
        QVERIFY(!seen.gtinEnabled);
        QCOMPARE(seen.goodId, QString());
        QVERIFY2(seen.group.startsWith(group), qPrintable(seen.group));
        QCOMPARE(seen.fields, fields);
    }

    // A code the catalogue does not know: the lookup's message, and no form.
    void unknownCode()
    {
        // The store has no card 04609999999993, so the message names it without its leading zero.
        // No closing timer is needed, as no form is expected.
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
        TMarkirovka* m = Markirovka;
        m->cbGrupp->setCurrentIndex(m->cbGrupp->findText(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s));
        m->cbGruppSelect();
        m->INN_CZ->setText(kInn);
        m->sgKod->setColCount(3);
        m->sgKod->setRowCount(1);
        m->sgKod->setRows(0, {u"1"_s, u"0104609999999993215AbCdEfGhIjKl"_s, QString()});
        m->sgKod->setRow(0);
        m->nAnalogAdd->trigger();
        QCOMPARE(prompt->texts(),
                 QStringList{u"GTIN 4609999999993 не найден в системе. Попробуйте повторить запрос позже"_s});
        QVERIFY(!NC_lp_frm->isVisible());
    }
};

TEXTORIAN_TEST_MAIN(TestAnalogCard)
#include "tst_analogcard.moc"
