/*
 * Drives the main window's card-fetch button end to end and checks what lands in the code grid. A
 * run selects a product group by its caption, puts cards into the fake catalogue's store and codes
 * into sgKod, then triggers btnCheckGS. Results are read back from sgKod, from the column titles
 * in row 0 of sgKodZ, from the HTTP requests recorded by the fake service and from the prompt
 * texts. The window, forms and fakes are rebuilt around each run, so the group must be selected
 * before the grid is filled and the button triggered.
 */
#include "app/Markirovka.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "common/Shoes.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/FakeCatalogue.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Used both as the INN_CZ text and as the ini section holding CountNK; the portion size is found
// only while the two agree.
const QString kInn = u"7707083893"_s;

// Builds a one-product catalogue answer. The GTIN is stored as passed, so callers can mix the
// 14-digit form with a leading zero and the 13-digit form.
json card(const QString& gtin, const QString& name, const QString& colour)
{
    // json::array keeps a list of one element an array, while the inner lists of string-keyed
    // pairs turn into objects. The fixed good_id and brand are what the grid checks later expect.
    return json{
        {"identified_by", json::array({{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
        {"good_id", 77},
        {"good_name", name.toStdString()},
        {"brand_name", "Ромашка"},
        {"good_status", "published"},
        {"good_attrs",
         json::array({{{"attr_id", "36"}, {"attr_name", "Цвет"}, {"attr_value", colour.toStdString()}}})}};
}

} // namespace

// The button "Заполнить таблицу данными из ГС1" of the main window with clothing codes:
// the first-layer clothing form fetches their cards from the fake catalogue into the
// code grid, whichever of the clothing captions is chosen, and leaves its own table as
// it was.
class TestAttributeFetchWindow : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Declared after http because it is built on it: members are destroyed in reverse order, so
    // the service outlives the catalogue.
    std::unique_ptr<FakeCatalogue> catalogue;

private slots:
    // Qt Test calls this before each test function and again for each data row, so requests and
    // cards from one caption do not leak into the next. The host is pointed at the fake before the
    // forms are created.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
    }
    // The session ends while both fakes still exist, and the catalogue goes before the service it
    // was built on.
    void cleanup()
    {
        endSession();
        catalogue.reset();
        http.reset();
    }

    // Qt Test pairs this with the test by the _data suffix. All three captions must lead to the
    // same group code, lp.
    void buttonFillsTheCodeGrid_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("clothing and linen") << u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s;
        QTest::newRow("first layer") << u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s;
        QTest::newRow("protective") << u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s;
    }
    void buttonFillsTheCodeGrid()
    {
        QFETCH(QString, caption);
        TMarkirovka* m = Markirovka;
        m->cbGrupp->setCurrentIndex(m->cbGrupp->findText(caption));
        m->cbGruppSelect();
        QCOMPARE(Shoes::KodTG, u"lp"_s);
        m->INN_CZ->setText(kInn);
        {
            // The inner block ends the ini object's life before the button is triggered.
            MyIniFiles::TIniFile ini(platform::settingsFile());
            ini.WriteString(kInn, u"CountNK"_s, u"2"_s);
        }
        const QString own = u"4600000000017"_s, other = u"4600000000024"_s, unknown = u"4600000000031"_s;
        // The two cards are stored under different GTIN lengths, yet both must match the 13-digit
        // keys that are requested. The false flag marks the second as another producer's card,
        // which is why /v3/product is asked as well.
        catalogue->store().add(card(u"0"_s + own, u"Платье"_s, u"синий"_s));
        catalogue->store().add(card(other, u"Юбка"_s, u"красный"_s), false);
        // Rows 0 and 3 share one GTIN with different serials, so it is requested once but fills
        // two rows. Row 1 has 18 digits and yields no request, row 2 is a bare 14-digit GTIN, and
        // row 4 has no card.
        const QStringList codes{u"0104600000000017215aaaaaaaaaaa"_s, u"046000000000000017"_s,
                                u"04600000000024"_s, u"0104600000000017215bbbbbbbbbbb"_s, unknown};
        platform::StringGrid& g = *m->sgKod;
        g.setColCount(3);
        g.setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            g.setRows(r, {QString::number(r + 1), codes[r]});
        // The form's own table holds a card being made; the fetch leaves it.
        platform::StringGrid& nk = *NC_lp3v_frm->sgNK;
        nk.setRowCount(2);
        nk.setRows(1, {u"6204"_s, u"Платье женское"_s, u"Бренд"_s});
        const QList<QStringList> table{nk.Rows(0), nk.Rows(1)};
        const QString mode = NC_lp3v_frm->ModeNK;

        // Each box starts in the state opposite to the one expected afterwards, so the checks
        // prove that the button changed it.
        m->cbNameWB->setVisible(true);
        m->cbNameWB->setChecked(true);
        m->ckbEaES->setVisible(false);
        m->cbAddFullCode->setChecked(true);

        m->btnCheckGS->trigger();

        // isHidden reports the widget's own hide flag, whereas isVisible would also be false if a
        // parent window were not shown.
        QVERIFY(!m->cbNameWB->isChecked() && m->cbNameWB->isHidden());
        QVERIFY(!m->ckbEaES->isHidden());
        QVERIFY(!m->cbAddFullCode->isChecked());

        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests()) {
            asked << r.path + u' ' + r.param(u"gtins"_s);
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        }
        // Portions of the participant's CountNK; the other producer's card is asked for
        // again among every card, the unknown GTIN once more on its own.
        QCOMPARE(asked, (QStringList{u"/v3/feed-product "_s + own + u';' + other,
                                     u"/v3/product "_s + own + u';' + other, u"/v3/feed-product "_s + unknown,
                                     u"/v3/feed-product "_s + unknown}));
        QCOMPARE(NC_lp3v_frm->udKolGs->value(), 2);
        QCOMPARE(g.ColCount(), 100);
        QCOMPARE(m->sgKodZ->ColCount(), 100);
        const QStringList names{u"Платье"_s, QString(), u"Юбка"_s, u"Платье"_s, QString()};
        const QStringList colours{u"синий"_s, QString(), u"красный"_s, u"синий"_s, QString()};
        // Codes in column 1 stay untouched, and rows without a card keep both name and brand
        // empty.
        for (int r = 0; r < codes.size(); ++r) {
            QCOMPARE(g.Cells(1, r), codes[r]);
            QCOMPARE(g.Cells(5, r), names[r]);
            QCOMPARE(g.Cells(6, r), names[r].isEmpty() ? QString() : u"Ромашка"_s);
            QCOMPARE(g.Cells(10, r), colours[r]);
        }
        // Column 4 gets the GTIN without its leading zero, even in row 4, where no card was found.
        QCOMPARE(g.Cells(4, 0), own);
        QCOMPARE(g.Cells(4, 4), unknown);
        QCOMPARE(g.Cells(98, 2), u"77"_s);
        QCOMPARE(m->sgKodZ->Cells(4, 0), u"ГТИН"_s);
        QCOMPARE(m->sgKodZ->Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(m->sgKodZ->Cells(6, 0), u"Брэнд [Pr4]"_s);
        QCOMPARE(m->sgKodZ->Cells(10, 0), u"Цвет [Pr8]"_s);
        // The count is of rows, not requests: the 18-digit code in row 1 and the unknown GTIN in
        // row 4 make 2.
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не удалось получить данные для всех кодов. Всего 2 шт\r\nПроверьте "
                             u"данные в таблице, если печатаете этикетки"_s});
        QCOMPARE((QList<QStringList>{nk.Rows(0), nk.Rows(1)}), table);
        QCOMPARE(nk.RowCount(), 2);
        QCOMPARE(NC_lp3v_frm->ModeNK, mode);
        // The busy state, the disabled grids and toolbar and the progress bar must all be undone
        // by the time trigger returns, as nothing here waits.
        QVERIFY(!platform::isBusy());
        QVERIFY(g.isEnabled());
        QVERIFY(m->sgKodZ->isEnabled());
        QVERIFY(m->CoolBar1->isEnabled());
        QVERIFY(m->ProgressBar1->isHidden());
        testsupport::screenshot(m, u"attributefetch.png"_s);
    }

    // Household chemicals ask for 25 cards at a time whatever the participant's portion
    // setting, and title the columns with their label fields.
    void chemistryFillsInPortionsOf25()
    {
        TMarkirovka* m = Markirovka;
        m->cbGrupp->setCurrentIndex(m->cbGrupp->findText(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s));
        m->cbGruppSelect();
        QCOMPARE(Shoes::KodTG, u"chemistry"_s);
        m->INN_CZ->setText(kInn);
        {
            MyIniFiles::TIniFile ini(platform::settingsFile());
            ini.WriteString(kInn, u"CountNK"_s, u"10"_s);
        }
        QStringList keys;
        platform::StringGrid& g = *m->sgKod;
        g.setColCount(3);
        g.setRowCount(30);
        for (int i = 0; i < 30; ++i) {
            // Padding to two digits keeps each key at 13 characters: i = 7 gives 4600000000107.
            keys << u"46000000001%1"_s.arg(i, 2, 10, QChar(u'0'));
            catalogue->store().add(card(u"0"_s + keys.last(), u"Крем "_s + keys.last(), u"белый"_s));
            g.setRows(i, {QString::number(i + 1), u"010"_s + keys.last() + u"215abcdef91ee06"_s});
        }

        m->btnCheckGS->trigger();

        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            asked << r.path + u' ' + r.param(u"gtins"_s);
        // With CountNK at 10, 30 cards still go out as 25 and then 5, in row order.
        QCOMPARE(asked, (QStringList{u"/v3/feed-product "_s + keys.mid(0, 25).join(u';'),
                                     u"/v3/feed-product "_s + keys.mid(25).join(u';')}));
        QCOMPARE(NC_chemistry_frm->udKolGs->value(), 10);
        // Row 29 belongs to the second portion, so this shows that its answers reach the right
        // rows.
        QCOMPARE(g.Cells(4, 29), keys.at(29));
        QCOMPARE(g.Cells(5, 29), u"Крем "_s + keys.at(29));
        // Colour sits in column 34 here, not 10 as for clothing; in both groups the Pr number in a
        // title is the column less 2.
        QCOMPARE(g.Cells(34, 0), u"белый"_s);
        QCOMPARE(m->sgKodZ->Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(m->sgKodZ->Cells(34, 0), u"Цвет [Pr32]"_s);
        QVERIFY(prompt->texts().isEmpty());
        QVERIFY(m->ProgressBar1->isHidden());
    }

    // The detailed status of a fetched card reaches the code grid as the list of its
    // status words in the order published, draft, moderation, errors, notsigned,
    // joined by "; ", and as the catalogue's own text when it names none of them.
    void detailedStatusReadsAsAList_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::newRow("radio") << u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s << u"radio"_s;
        QTest::newRow("chemistry") << u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s << u"chemistry"_s;
        QTest::newRow("computers") << u"НОУТБУКИ И СМАРТФОНЫ"_s << u"gadgets"_s;
        QTest::newRow("toys") << u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s << u"toys"_s;
        QTest::newRow("fluids") << u"МОТОРНЫЕ МАСЛА"_s << u"autofluids"_s;
    }
    void detailedStatusReadsAsAList()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        TMarkirovka* m = Markirovka;
        m->cbGrupp->setCurrentIndex(m->cbGrupp->findText(caption));
        m->cbGruppSelect();
        QCOMPARE(Shoes::KodTG, code);
        // The first two inputs are out of order on purpose: draft, published must come out with
        // published first. An array of unknown words stays as JSON text with brackets, while a
        // plain string appears without quotes.
        const QList<std::pair<json, QString>> statuses{
            {json::array({"draft", "published"}), u"Опубликована; Черновик"_s},
            {json::array({"notsigned", "errors", "moderation"}),
             u"На модерации; Требует изменений; Ожидает подписания"_s},
            {json::array({"archived"}), u"[\"archived\"]"_s},
            {json("blocked"), u"blocked"_s},
        };
        platform::StringGrid& g = *m->sgKod;
        g.setColCount(3);
        g.setRowCount(int(statuses.size()));
        for (int i = 0; i < statuses.size(); ++i) {
            // One digit is appended to twelve, so the GTIN keeps 13 digits only while there are at
            // most ten statuses.
            const QString gtin = u"460000000001"_s + QString::number(i);
            json c = card(u"0"_s + gtin, u"Товар "_s + gtin, u"белый"_s);
            c["good_detailed_status"] = statuses.at(i).first;
            catalogue->store().add(c);
            g.setRows(i, {QString::number(i + 1), u"010"_s + gtin + u"21aaaaaaaaaaa"_s});
        }

        m->btnCheckGS->trigger();

        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(m->sgKodZ->Cells(97, 0), u"Детальный статус"_s);
        for (int i = 0; i < statuses.size(); ++i) {
            QCOMPARE(g.Cells(5, i), u"Товар 460000000001"_s + QString::number(i));
            // Column 96 follows good_status, which is published in each card, so it stays the same
            // while column 97 varies with the detailed status.
            QCOMPARE(g.Cells(96, i), u"Опубликована"_s);
            QCOMPARE(g.Cells(97, i), statuses.at(i).second);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
TEXTORIAN_TEST_MAIN(TestAttributeFetchWindow)
#include "tst_attributefetchwindow.moc"
