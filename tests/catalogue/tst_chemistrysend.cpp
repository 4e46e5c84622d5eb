/*
 * Runs the household-chemicals card form, and the attribute fetch behind it, against an in-process
 * fake catalogue, then checks what lands in the widgets and grids and what went out over HTTP. A
 * typical test fills the catalogue's store, builds a form, calls the form's handlers directly and
 * compares the cells, the recorded requests, the feeds sent and the message boxes shown. Each test
 * starts with a new service and a new catalogue, so feed ids begin again at feed-1. Files and
 * prompt answers have to be announced before the click that asks for them, and settings written
 * before the form that reads them is made.
 */
#include "CardFormHost.h"
#include "CodeGridParts.h"
#include "catalogue/chemistry/ChemistryProfile.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/UpakForm.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The participant number the form's host reports. It is also the section of Textorian.ini where
// the portion setting is written, and the tail of the file name proposed for the set template, so
// those tests depend on this one value.
const QString kInn = u"7707083893"_s;

// A catalogue card: its GTIN, name, kind flags and attributes as "id/value[/type]".
json card(const QString& gtin, const QString& name, const QStringList& attrs,
          const json& extra = json::object())
{
    // Each text is cut at its slashes: "23820/250/мл" becomes id 23820, value "250" and type "мл".
    // A value therefore cannot hold a slash itself, and anything after a third part is dropped. At
    // least one slash is required because p[1] is read without a check; "3959/" is valid and gives
    // an empty value.
    json goodAttrs = json::array();
    for (const QString& a : attrs) {
        const QStringList p = a.split(u'/');
        json attr{{"attr_id", p[0].toInt()}, {"attr_value", p[1].toStdString()}};
        if (p.size() > 2)
            attr["attr_value_type"] = p[2].toStdString();
        goodAttrs.push_back(attr);
    }
    // Every card starts with good_id 700001, so a test that needs to tell cards apart by id must
    // overwrite it afterwards. The explicit json::array calls keep the nested braces as a list
    // holding one object, the shape in which the packaging test later adds a second level.
    json c{{"good_id", 700001},
           {"good_name", name.toStdString()},
           {"brand_name", "Альфа"},
           {"good_status", "published"},
           {"identified_by", json::array({{{"value", gtin.toStdString()},
                                           {"type", "gtin"},
                                           {"multiplier", 1},
                                           {"level", "trade-unit"}}})},
           {"categories", json::array({{{"cat_id", 30592}, {"cat_name", "Шампуни"}}})},
           {"good_attrs", goodAttrs}};
    // The update replaces whole top-level keys and does not merge below them: an extra
    // "identified_by" would take the place of the trade unit built above, not add a level to it.
    c.update(extra);
    return c;
}

// Turns a JSON row into texts that can be compared in one go. QJsonValue::toString gives an empty
// string for anything that is not a JSON string, so a cell that came back as a number or null
// reads as blank here.
QStringList rowTexts(const QJsonArray& row)
{
    QStringList out;
    for (const QJsonValue& v : row)
        out << v.toString();
    return out;
}

} // namespace

// The household-chemicals form's exchanges with the fake catalogue: cards read back
// into the editor and into the attribute export, the set table with its checks,
// template and feed, the packaging levels, and the main window's attribute fetch.
class TestChemistrySend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on the service above by reference, so it is declared after it and goes first, both in
    // cleanup() and when the members are destroyed.
    std::unique_ptr<FakeCatalogue> catalogue;

    // The host is wired before FormShow so that the participant number is there when the form sets
    // itself up. FormShow is called as a plain method and show() is left to the tests that take a
    // picture, which is why most checks ask isHidden(), a widget's own flag, and not isVisible(),
    // which also needs a shown window.
    std::unique_ptr<TNC_chemistry_frm> makeForm()
    {
        auto form = std::make_unique<TNC_chemistry_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        return form;
    }
    // Loads the set table directly, without a workbook. Row 0 takes the profile's titles, so the
    // grid has one row more than the data. The seven columns are the set's GTIN, name, brand, code
    // and composition, then a member's GTIN and quantity; a row whose first five cells are empty
    // adds a member to the set above it.
    static void sets(TNC_chemistry_frm& form, const QList<QStringList>& rows)
    {
        platform::StringGrid& g = *form.sgNK;
        form.ModeNK = u"NABOR"_s;
        g.setColCount(7);
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, form.profile().layouts.value(u"NABOR"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
    }
    // The GTIN key of the i-th test code, and the code: "01", the GTIN-14, a serial.
    static QString fetchKey(int i) { return u"46000000001%1"_s.arg(i, 2, 10, QChar(u'0')); }
    // For i = 7 the key is 4600000000107 and the code is "010", that key, "215abcdef" and "7", 26
    // characters in all; from i = 10 it has 27. Both lengths stay clear of 18 and 25, which give
    // no key, and characters 4 to 16 are exactly fetchKey(i). The two-digit padding keeps keys at
    // 13 digits for i below 100.
    static QString fetchCode(int i) { return u"010"_s + fetchKey(i) + u"215abcdef"_s + QString::number(i); }
    // The card requests the catalogue received: the path and the GTINs asked for. A
    // request whose reused connection was dropped is sent again by the transport; that
    // repeat is one request here.
    QStringList askedCards() const
    {
        // The path filter lets through both /v3/product and /v3/feed-product and leaves out other
        // traffic. Only neighbouring equal requests are folded into one, so the same question
        // asked again later, after a different one, still counts. The order of the list is the
        // order of arrival, which the fetch tests compare.
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests()) {
            const QString one = r.path + u' ' + r.param(u"gtins"_s);
            if (r.path.startsWith(u"/v3/"_s) && r.path.endsWith(u"product"_s) &&
                (asked.isEmpty() || asked.last() != one))
                asked << one;
        }
        return asked;
    }
    // Works a modal dialog from outside: open() blocks in the dialog's own event loop, and the
    // zero-interval timer fires inside that loop once the dialog is the active modal widget.
    // Returns whether a dialog appeared at all, so a handler that declines to open one gives
    // false.
    static bool inDialog(const std::function<void()>& open, const std::function<void(TUpakForm&)>& act)
    {
        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<TUpakForm*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, because act may process events, and a timer still
                // ticking would enter this lambda a second time for the same dialog.
                watch.stop();
                shown = true;
                act(*dialog);
                // Closing ends the modal loop and lets open() return; without it the test would
                // hang in the dialog. By this point act has already pressed whatever button stores
                // the entry.
                dialog->sbCloseFormClick();
            }
        });
        watch.start();
        open();
        return shown;
    }

private slots:
    // The catalogue's host name is pointed at the fake service here, before a test builds its
    // form, so that the requests the form makes reach the recorder.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        // The feed clock is static and would carry the fixed time of setFeed into the tests after
        // it; an empty function takes it off again, also when that test stops early at a failed
        // check.
        NK_ALL::setFeedClock({});
        endSession();
        catalogue.reset();
        http.reset();
    }

    // ---- read back

    // A cosmetic card read into the editor: the group and code it names, the kind, the
    // composition type by its position, the unit by its beginning, a declaration with
    // its date, and the optional page shown for it.
    void cosmeticReadBack()
    {
        // The store is keyed by the 14-digit GTIN with its leading zero. In the declaration text
        // the number and the date are joined by ":::", so "ДС-1:::2021-03-05" has to be split into
        // edDS and tDS. The composition's "3" travels as the attribute's value type, not as an
        // attribute of its own.
        catalogue->store().add(
            card(u"04600000000017"_s, u"Шампунь Альфа"_s,
                 {u"13933/3305100000"_s, u"12/ШАМПУНЬ"_s, u"23847/Вода, ПАВ/3"_s, u"23820/250/мл"_s,
                  u"15823/ДА"_s, u"23513/СРОК ГОДНОСТИ"_s, u"23557/ДС-1:::2021-03-05"_s, u"2630/РОССИЯ"_s}));
        auto form = makeForm();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"3305"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"3305100000"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Шампуни"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ШАМПУНЬ"_s);
        QCOMPARE(form->mmSostav->toPlainText(), u"Вода, ПАВ"_s);
        QCOMPARE(form->cbSostavType->currentText(), u"3"_s);
        QCOMPARE(form->edVolume->text(), u"250"_s);
        QCOMPARE(form->cbEi->currentText(), u"мл"_s);
        QVERIFY(form->cbKinder->isChecked());
        QCOMPARE(form->cbCharakter->currentText(), u"СРОК ГОДНОСТИ"_s);
        QCOMPARE(form->edDS->text(), u"ДС-1"_s);
        QCOMPARE(form->tDS->date(), QDate(2021, 3, 5));
        // The card gives only the country's name; the box holds the full entry with its numeric
        // and letter codes, so the name has to be matched inside the entry.
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QVERIFY(form->cbNotMandat->isChecked());
        QCOMPARE(form->edGoodId->text(), u"700001"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"04600000000017"_s);
    }

    // A card's country given by its two-letter code reads back as that country, goes
    // back to the catalogue as the same code and into the attribute export as it:
    // never the first country whose entry merely holds the two letters.
    void countryByItsCode_data()
    {
        // US is the telling row: its letters also lie inside RUS, so a plain text search could
        // stop at "643: РОССИЯ (RU|RUS)" instead of the entry expected here.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("entry");
        QTest::newRow("RU") << u"RU"_s << u"643: РОССИЯ (RU|RUS)"_s;
        QTest::newRow("FR") << u"FR"_s << u"250: ФРАНЦИЯ (FR|FRA)"_s;
        QTest::newRow("US") << u"US"_s << u"840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)"_s;
    }
    void countryByItsCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, entry);
        // One card object serves both halves of the test: it goes into the store for the editor
        // and, further down, straight into the parser for the export. A difference between the two
        // paths therefore cannot come from the data.
        const json shampoo = card(u"04600000000017"_s, u"Шампунь Альфа"_s,
                                  {u"13933/3305100000"_s, u"12/ШАМПУНЬ"_s, u"2630/"_s + code});
        catalogue->store().add(shampoo);
        auto form = makeForm();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QCOMPARE(form->ACcbCountry->currentText(), entry);
        QVERIFY(form->SaveModerationOne(0).contains(u"feed-1"_s));
        // The feed is a JSON array with one object for the card, hence at(0). sentCode starts
        // empty, so a feed that leaves attribute 2630 out fails the comparison as surely as one
        // that carries another country.
        const json sent = json::parse(catalogue->feeds().last().toStdString());
        QString sentCode;
        for (const json& a : sent.at(0).at("good_attrs"))
            if (a.at("attr_id").get<int>() == 2630)
                sentCode = QString::fromStdString(a.at("attr_value").get<std::string>());
        QCOMPARE(sentCode, code);

        // The export path is run without a grid: ReadCards parses a catalogue answer wrapped in
        // "result", and ApplyCard writes one card into a row of texts. Column 16 is the country
        // code, the same cell in which exportParse expects CN.
        QList<NkCardAnswers::Card> cards;
        QVERIFY(NkCardAnswers::ReadCards(
            QString::fromStdString(json{{"result", json::array({shampoo})}}.dump()), cards));
        QStringList row(form->profile().rek.columns);
        NkCardRek::ApplyCard(form->profile(), cards.first(), u"Опубликована"_s, row);
        QCOMPARE(row.value(16), code);
    }

    // A razor card read back: its count, service life and usage; a usage or unit of
    // another word takes the fallback item; a refusal reason ticks its switch.
    void razorReadBack()
    {
        // Two values here are deliberately not items of their boxes: "годы" has to end up as "г;
        // лет" and "ИНОЕ" as the item saying that no period of use is set. The last attribute
        // fills two widgets, its value going to edOtkP while cbNoSert is ticked.
        catalogue->store().add(
            card(u"04600000000024"_s, u"Бритва"_s,
                 {u"13933/8212109000"_s, u"12/БРИТВА"_s, u"25/5/шт."_s, u"2644/3"_s, u"28/ручка, кассеты"_s,
                  u"23515/2/годы"_s, u"23513/ИНОЕ"_s, u"23300/Письмо/ДА"_s}));
        auto form = makeForm();
        QVERIFY(form->GetOneTovarGS1(u"04600000000024"_s, 1));
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"8212"_s);
        // pVolume and pKomplekt must be shown for heading 8212. The window was never shown, so
        // isVisible() would be false for both whatever the form decided; isHidden() tells the
        // form's own choice.
        QVERIFY(!form->pVolume->isHidden());
        QVERIFY(!form->pKomplekt->isHidden());
        QCOMPARE(form->edKolUpak->text(), u"5"_s);
        QCOMPARE(form->cbColUpak->currentText(), u"шт."_s);
        QCOMPARE(form->edShape->text(), u"3"_s);
        QCOMPARE(form->mmKomplekt->toPlainText(), u"ручка, кассеты"_s);
        QCOMPARE(form->edSrokSlug->text(), u"2"_s);
        QCOMPARE(form->cbSrokSlug->currentText(), u"г; лет"_s);
        QCOMPARE(form->cbCharakter->currentText(), u"СРОК ИСПОЛЬЗОВАНИЯ НЕ УСТАНАВЛИВАЕТСЯ"_s);
        QCOMPARE(form->edOtkP->currentText(), u"Письмо"_s);
        QVERIFY(form->cbNoSert->isChecked());
    }

    // A set card read back: its members in the member grid, whose delete and clear
    // buttons are offered.
    void setReadBack()
    {
        // The set flag and the member list are top-level fields of the card and not attributes, so
        // they are added to the object after card() has built it.
        json set = card(u"04600000000048"_s, u"Набор \"Уход\""_s, {u"13933/3305100000"_s});
        set["is_set"] = 1;
        set["set_gtins"] = json::array(
            {{{"quantity", 2}, {"gtin", "04600000000017"}}, {{"quantity", 1}, {"gtin", "04600000000031"}}});
        catalogue->store().add(set);
        auto form = makeForm();
        // Checked before the card is read as well as after, so that the later checks prove the
        // reading itself brought the button out.
        QVERIFY(form->sbDelTovarNabor->isHidden());
        QVERIFY(form->GetOneTovarGS1(u"04600000000048"_s, 1));
        // Three rows are the title row and two members. Only the first two cells of a member row
        // are compared, GTIN and quantity, because the third is not part of what the card states.
        QCOMPARE(form->sgNabor->RowCount(), 3);
        QCOMPARE(form->sgNabor->Rows(1).mid(0, 2), (QStringList{u"04600000000017"_s, u"2"_s}));
        QCOMPARE(form->sgNabor->Rows(2).mid(0, 2), (QStringList{u"04600000000031"_s, u"1"_s}));
        QVERIFY(!form->sbDelTovarNabor->isHidden());
        QVERIFY(!form->sbClearNabor->isHidden());
        QCOMPARE(form->mmNK->toPlainText(), u"Набор \"Уход\""_s);
    }

    // The GTIN search asks for another producer's card by a GTIN of 13 or 14
    // characters; a shorter one is refused before any request.
    void gtinSearch()
    {
        // The false marks the card as another producer's, which is why the search is expected at
        // /v3/product and not at the path for the participant's own cards.
        catalogue->store().add(
            card(u"04600000000017"_s, u"Шампунь Альфа"_s, {u"13933/3305100000"_s, u"12/ШАМПУНЬ"_s}), false);
        auto form = makeForm();
        // Twelve characters, one short of the accepted 13. The recorder must still be empty after
        // the click, which shows that the length is checked before anything is sent. The 13-digit
        // entry further down must find the card stored under the same number with a leading zero.
        form->acGtinBox->setEditText(u"460000000001"_s);
        form->sbSearchGTINClick();
        QCOMPARE(prompt->texts(), QStringList{u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s});
        QCOMPARE(http->requests().size(), 0);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->sbSearchGTINClick();
        QCOMPARE(http->requests().last().path, u"/v3/product"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"3305100000"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ШАМПУНЬ"_s);
    }

    // The attribute export's answer into the catalogue list's rows: the columns of
    // each card; a card without the group attribute takes its code's heading, and so
    // does a card whose group attribute is empty.
    void exportParse()
    {
        // The grid begins as the nine-column catalogue list and must come out as the 31-column
        // attribute table. Column 6 of the list holds the ids 11, 12 and 13, which the cards below
        // are given too. The x, y and z cells are filler: column 7 of row 1 starts as "x" and has
        // to be empty afterwards, so a leftover would show.
        auto form = makeForm();
        platform::StringGrid& g = *form->sgNK;
        form->ModeNK = u"AL"_s;
        g.setColCount(9);
        g.setRowCount(4);
        g.setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        g.setRows(1, {u"1"_s, u"04600000000017"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"11"_s, u"x"_s, u"x"_s});
        g.setRows(2, {u"2"_s, u"04600000000024"_s, u"y"_s, u"y"_s, u"y"_s, u"y"_s, u"12"_s, u"y"_s, u"y"_s});
        g.setRows(3, {u"3"_s, u"04600000000031"_s, u"z"_s, u"z"_s, u"z"_s, u"z"_s, u"13"_s, u"z"_s, u"z"_s});
        json cosmetic = card(u"04600000000017"_s, u"Шампунь"_s,
                             {u"3959/3305"_s, u"13933/3305100000"_s, u"12/ШАМПУНЬ"_s, u"23820/250/мл"_s,
                              u"15823/НЕТ"_s, u"23847/Вода/1"_s, u"23513/СРОК ГОДНОСТИ"_s,
                              u"23557/ДС-1:::2021-03-05"_s, u"2630/КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)"_s});
        cosmetic["good_id"] = 11;
        json razor = card(u"04600000000024"_s, u"Бритва"_s,
                          {u"13933/8212900000"_s, u"12/РУЧКА"_s, u"25/1/шт."_s, u"23513/СРОК ГОДНОСТИ"_s});
        razor["good_id"] = 12;
        razor["is_set"] = 1;
        // The slash with nothing after it makes a group attribute that is present but empty. The
        // razor above has no such attribute at all; both must fall back to the first four digits
        // of the code, 8212.
        json blank = card(u"04600000000031"_s, u"Лезвие"_s, {u"3959/"_s, u"13933/8212200000"_s});
        blank["good_id"] = 13;
        const json answer{{"result", json::array({cosmetic, razor, blank})}};
        form->ParseRekNK(QString::fromStdString(answer.dump()));
        QCOMPARE(g.ColCount(), 31);
        QCOMPARE(g.Rows(1).mid(0, 18),
                 (QStringList{u"3305"_s, u"Шампунь"_s, u"Альфа"_s, u"ШАМПУНЬ"_s, u"250"_s, u"мл"_s, u"НЕТ"_s,
                              QString(), u"СРОК ГОДНОСТИ"_s, u"1"_s, u"Вода"_s, u"3305100000"_s, QString(),
                              QString(), u"04600000000017"_s, u"Единица товара"_s, u"CN"_s, u"Шампуни"_s}));
        // Columns 20 and 21 are the two halves of "ДС-1:::2021-03-05", with the date turned round
        // to day, month, year. Column 29 keeps the card's good_id, which the feed further down
        // needs to name the card.
        QCOMPARE(g.Cells(20, 1), u"ДС-1"_s);
        QCOMPARE(g.Cells(21, 1), u"05.03.2021"_s);
        QCOMPARE(g.Cells(29, 1), u"11"_s);
        QCOMPARE(g.Cells(30, 1), u"Опубликована"_s);
        // The razor row is not taken for a cosmetic: its heading is its code's.
        QCOMPARE(g.Cells(0, 2), u"8212"_s);
        QCOMPARE(g.Cells(15, 2), u"Набор"_s);
        QCOMPARE(g.Cells(0, 3), u"8212"_s);
        // The rows read back go out as razors.
        g.setCells(15, 2, u"Единица товара"_s);
        // The mode is switched by hand to the table of single cards, and the set word in column 15
        // was overwritten just before, so that row 2 goes out as an ordinary card. Its count has
        // to return under attribute 25 with "шт." as the value type, the same form in which it was
        // read.
        form->ModeNK = u"TK"_s;
        QVERIFY(form->SaveModerationAll(1).contains(u"feed-1"_s));
        const QString sent = QString::fromUtf8(catalogue->feeds().first());
        QVERIFY2(sent.contains(u"{\"good_id\":12,\"moderation\":1,\"good_name\":\"Бритва\",\"good_attrs\":["
                               u"{\"attr_id\":12,\"attr_value\":\"РУЧКА\"},"
                               u"{\"attr_id\":25,\"attr_value\":\"1\",\"attr_value_type\":\"шт.\"},"
                               u"{\"attr_id\":23513,\"attr_value\":\"СРОК ГОДНОСТИ\"},"
                               u"{\"attr_id\":13933,\"attr_value\":\"8212900000\"}]}"_s),
                 qPrintable(sent));
    }

    // ---- sets

    void setCheck_data()
    {
        // heads is the number of sets put in the table, change holds the cells altered before the
        // check, and an empty message means the table must pass. Row 1 is the first set with its
        // first member, row 2 its second member. Apart from the two size cases, every refusal
        // spoils a single cell, so the message can only come from that cell.
        QTest::addColumn<int>("heads");
        QTest::addColumn<QStringList>("change"); // "row:col=value"
        QTest::addColumn<QString>("message");
        QTest::newRow("100 sets pass") << 100 << QStringList{} << QString();
        QTest::newRow("101 sets refused")
            << 101 << QStringList{}
            << u"Количество карточек наборов в одном пакете не может превышать 100\r\nРазделите таблицу на "
               u"части и попробуйте снова"_s;
        // A single space and not an empty cell: blanks must count as not filled in. The brand case
        // further down does the same.
        QTest::newRow("no member") << 1 << QStringList{u"2:5= "_s}
                                   << u"Не для всех наборов в таблице заполнен ГТИН единиц\r\nУкажите его в "
                                      u"колонке \"ГТИН в составе набора\""_s;
        QTest::newRow("member not digits") << 1 << QStringList{u"2:5=46000A0000031"_s}
                                           << u"ГТИН в составе наборов должен состоять из чисел\r\nПроверьте "
                                              u"значения в колонке \"ГТИН в составе набора\""_s;
        // Fourteen digits are accepted only with a leading 0, since dropping it leaves the 13
        // digits that are sent. This one starts with 1 and gets the same message as a twelve-digit
        // number.
        QTest::newRow("fourteen not 0") << 1 << QStringList{u"2:5=14600000000031"_s}
                                        << u"ГТИН должен состоять из 13 или 14 цифр\r\nПроверьте значения в "
                                           u"колонке \"ГТИН в составе набора\""_s;
        QTest::newRow("twelve") << 1 << QStringList{u"2:5=460000000003"_s}
                                << u"ГТИН должен состоять из 13 или 14 цифр\r\nПроверьте значения в колонке "
                                   u"\"ГТИН в составе набора\""_s;
        QTest::newRow("no quantity")
            << 1 << QStringList{u"2:6="_s}
            << u"Не для всех наборов в таблице заполнено количество единиц внутри\r\n"
               u"Укажите его в колонке \"Количество в наборе\""_s;
        QTest::newRow("quantity not digits")
            << 1 << QStringList{u"2:6=2 шт"_s}
            << u"Не все количества в таблице представлены числом\r\nПроверьте "
               u"значения в колонке \"Количество в наборе\""_s;
        QTest::newRow("no brand") << 1 << QStringList{u"1:2= "_s}
                                  << u"Вы не заполнили обязательный реквизит \"Товарный знак\"\r\nПроверьте "
                                     u"значения в одноименной колонке"_s;
        QTest::newRow("short code")
            << 1 << QStringList{u"1:3=330510000"_s}
            << u"Длина ТН ВЭД должна быть 10 символов\r\nПроверьте значения в колонке "
               u"\"ТН ВЭД\""_s;
        QTest::newRow("set gtin 12")
            << 1 << QStringList{u"1:0=460000000001"_s}
            << u"ГТИН набора должен состоять из 13 или 14 цифр\r\nСохраните таблицу, "
               u"исправьте ГТИН наборов в первой колонке и загрузите таблицу заново"_s;
        QTest::newRow("zero stripped")
            << 1 << QStringList{u"2:5=04600000000031"_s, u"1:0=04600000000048"_s} << QString();
    }
    void setCheck()
    {
        QFETCH(int, heads);
        QFETCH(QStringList, change);
        QFETCH(QString, message);
        auto form = makeForm();
        // Each set takes two rows, so 100 sets are 200 data rows; the limit counts sets and not
        // rows. The second member has quantity 0, and the unaltered table still has to pass, so
        // the check wants digits there and not a positive number.
        QList<QStringList> rows;
        for (int h = 0; h < heads; ++h) {
            rows << QStringList{u"4600000000048"_s,
                                u"Набор "_s + QString::number(h),
                                u"Альфа"_s,
                                u"3305100000"_s,
                                QString(),
                                u"4600000000017"_s,
                                u"1"_s};
            rows << QStringList{QString(), QString(),          QString(), QString(),
                                QString(), u"4600000000031"_s, u"0"_s};
        }
        sets(*form, rows);
        for (const QString& c : change) {
            // For "2:5= " the colon is at 1 and the equals sign at 3, which gives row 2, column 5
            // and a space as the value. The text puts the row first while setCells takes the
            // column first, hence the swapped arguments.
            const qsizetype colon = c.indexOf(u':'), at = c.indexOf(u'=');
            form->sgNK->setCells(c.mid(colon + 1, at - colon - 1).toInt(), c.left(colon).toInt(),
                                 c.mid(at + 1));
        }
        const QStringList before = form->sgNK->Rows(1);
        QCOMPARE(form->CheckTabNabor(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (heads > 100)
            QCOMPARE(form->sgNK->Rows(1), before);
        // The check also rewrites the table: of the cases here, only the one with leading zeros
        // reaches this block, and 04600000000031 and 04600000000048 must be 13 digits long in the
        // grid afterwards. The feed takes its GTINs from these cells.
        if (message.isEmpty() && heads == 1) {
            QCOMPARE(form->sgNK->Cells(5, 2), u"4600000000031"_s);
            QCOMPARE(form->sgNK->Cells(0, 1), u"4600000000048"_s);
        }
    }

    // Two sets of the table as one feed, byte for byte: the whole code, the members in
    // table order, the composition only where given, the flag 1 and the members' sum
    // (none for a sum of 0); the feed id is kept in "feed.ini".
    void setFeed()
    {
        // With the clock fixed, the key under which the feed id is stored can be worked out again
        // below from the same moment.
        NK_ALL::setFeedClock([] { return QDateTime(QDate(2026, 12, 14), QTime(17, 5, 0)); });
        auto form = makeForm();
        // The first set's quantities 2 and 3 give the "5" of attribute 23821. The second set has a
        // sum of 0 and an empty composition, so its good_attrs shrinks to the flag alone. The flag
        // goes out as a number and the sum as a text, a difference the comparison below would
        // catch, as it would a change in the order of keys.
        sets(*form, {{u"4600000000048"_s, u"Набор \"Уход\""_s, u"Альфа"_s, u"3305100000"_s,
                      u"шампунь, бальзам"_s, u"4600000000017"_s, u"2"_s},
                     {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"3"_s},
                     {u"4600000000055"_s, u"Набор бритв"_s, u"Бета"_s, u"8212101000"_s, QString(),
                      u"4600000000024"_s, u"0"_s}});
        QVERIFY(form->CheckTabNabor());
        QCOMPARE(form->SaveSetCards(1),
                 u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()),
                 u"[{\"is_set\":1,\"gtin\":\"4600000000048\",\"moderation\":1,\"tnved\":\"3305100000\","
                 u"\"brand\":\"Альфа\",\"good_name\":\"Набор \\\"Уход\\\"\",\"set_gtins\":["
                 u"{\"quantity\":2,\"gtin\":\"4600000000017\"},{\"quantity\":3,\"gtin\":\"4600000000031\"}],"
                 u"\"good_attrs\":[{\"attr_id\":16271,\"attr_value\":\"шампунь, бальзам\"},"
                 u"{\"attr_id\":23768,\"attr_value\":1},{\"attr_id\":23821,\"attr_value\":\"5\"}]},"
                 u"{\"is_set\":1,\"gtin\":\"4600000000055\",\"moderation\":1,\"tnved\":\"8212101000\","
                 u"\"brand\":\"Бета\",\"good_name\":\"Набор бритв\",\"set_gtins\":["
                 u"{\"quantity\":0,\"gtin\":\"4600000000024\"}],"
                 u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":1}]}]"_s);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        const QString key = NK_ALL::FeedKey(QDateTime(QDate(2026, 12, 14), QTime(17, 5, 0)));
        // A new TIniFile reads the file from disk, so this proves that the id was written out and
        // is not merely held in edFeed.
        QCOMPARE(IniFiles::TIniFile(home->file(u"feed.ini"_s)).ReadString(u"active feed"_s, key, QString()),
                 u"feed-1"_s);
    }

    // The set panel's template, read back with openpyxl: the seven titles, the set's
    // head with its first member, the further members below.
    void setTemplate()
    {
        // Qt sends a combo box's activated signal only for a choice made by the user, so after
        // setting the index from code the test calls the select handler itself. The member grid
        // already has its row 1 at this point; the second member needs the add button first.
        auto form = makeForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->sgNabor->setRows(1, {u"4600000000017"_s, u"2"_s, u"Шампунь"_s});
        form->sbAddTovarNaborClick();
        form->sgNabor->setRows(2, {u"4600000000031"_s, u"1"_s, u"Бальзам"_s});
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->mmNK->setPlainText(u"Набор \"Уход\""_s);
        form->ACcbBrand->setEditText(u"Альфа"_s);
        // The code is taken from whatever the form currently shows, cut to its ten digits, so the
        // test does not depend on which entry the form starts with.
        const QString code = form->edTNVED->currentText().left(10);
        const QString file = home->file(u"наборы.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->requests().first().fileName, u"Описание наборов для НК Textorian ИНН "_s + kInn);
        QString error;
        // The workbook is read by a separate program, so the expected cells do not rest on the
        // application's own reader. A script that fails reports through error, which is checked
        // before the contents so that the cause is seen first.
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания наборов"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rowTexts(rows[0].toArray()), form->profile().layouts.value(u"NABOR"_s).titles);
        QCOMPARE(rowTexts(rows[1].toArray()),
                 (QStringList{u"4600000000048"_s, u"Набор \"Уход\""_s, u"Альфа"_s, code, QString(),
                              u"4600000000017"_s, u"2"_s}));
        // The further member leaves the five columns of the set's head empty. That is the layout
        // sets() uses and the feed builder reads, so a saved template can be loaded again as the
        // same sets.
        QCOMPARE(rowTexts(rows[2].toArray()), (QStringList{QString(), QString(), QString(), QString(),
                                                           QString(), u"4600000000031"_s, u"1"_s}));
        QVERIFY(sheet[u"a1"_s].toObject()[u"bold"_s].toBool());
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        form->resize(1280, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Showing the form chooses its first kind: the set is chosen again for the picture.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->sgNabor->setRows(1, {u"4600000000017"_s, u"2"_s, u"Шампунь"_s});
        testsupport::screenshot(form.get(), u"chemistry_set_panel.png"_s);
    }

    // Card workbooks opened into the table: a wide one is read with 32 columns, the
    // set template switches to the set table, the operator site's upload template is
    // refused.
    void workbooksOpen_data()
    {
        // kind is passed to the script that writes the workbook; mode and cols are the state
        // expected afterwards; told says whether a message box appears. For the refused template
        // the table mode stays TK and the grid is left with a single column.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("cols");
        QTest::addColumn<bool>("told");
        QTest::newRow("40 columns load 32") << u"wide"_s << u"TK"_s << 32 << false;
        QTest::newRow("set template") << u"sets"_s << u"NABOR"_s << 7 << false;
        QTest::newRow("site template refused") << u"site"_s << u"TK"_s << 1 << true;
    }
    void workbooksOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(int, cols);
        QFETCH(bool, told);
        auto form = makeForm();
        const QString file = home->file(u"book.xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, mode);
        QCOMPARE(form->sgNK->ColCount(), cols);
        QCOMPARE(prompt->texts().size(), told ? 1 : 0);
    }

    // ---- packaging levels

    // A level added and one edited through the dialog; an added row deleted again; the
    // change of the card with the trade unit first, multiplier 1.
    void packagingLevels()
    {
        // card() supplies the trade unit; the box of 6 is added as a second level. With the title
        // row that makes the three rows expected once the card is read.
        json packed = card(u"04600000000017"_s, u"Шампунь Альфа"_s, {u"13933/3305100000"_s});
        packed["identified_by"].push_back(
            {{"value", "14600000000014"}, {"type", "gtin"}, {"multiplier", 6}, {"level", "box"}});
        catalogue->store().add(packed);
        catalogue->setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        auto form = makeForm();
        // With no card read there is nothing to add a level to: the handler must return without
        // opening the dialog, and inDialog then gives false.
        QVERIFY(!inDialog([&] { form->sbAddUpacClick(); }, [](TUpakForm&) {}));
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QVERIFY(!form->pUpac->isHidden());
        QCOMPARE(form->sgUpak->RowCount(), 3);
        QCOMPARE(form->sgUpak->Cells(2, 2), u"Транспортная"_s);
        // A new group pack of 10 units.
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             // The new pack goes in before the box is edited, because the box is
                             // about to name it as its contents. The quantity is typed with key
                             // events, which send textEdited, while setText sends only
                             // textChanged.
                             d.edGtinUpak->setText(u"04600000000062"_s);
                             QTest::keyClicks(d.edKolUpak, u"10"_s);
                             d.mmName->setPlainText(u"Блок"_s);
                             d.sbAddTab->click();
                         }));
        // The catalogue's box edited: 4 group packs.
        form->sgUpak->setRow(2);
        QVERIFY(inDialog([&] { form->sgUpakDblClick(); },
                         [&](TUpakForm& d) {
                             // setText replaces what the field holds; typed keys would go in at
                             // the cursor. The contents are chosen by GTIN from the box's list,
                             // which by now has to offer the pack added above.
                             d.edKolUpak->setText(u"4"_s);
                             d.cbGtinUpak->setCurrentIndex(d.cbGtinUpak->findText(u"04600000000062"_s));
                             d.mmName->setPlainText(u"Короб"_s);
                             d.sbAddTab->click();
                         }));
        QCOMPARE(form->sgUpak->Rows(2), (QStringList{u"14600000000014"_s, u"4"_s, u"Транспортная"_s,
                                                     u"Короб"_s, u"04600000000062"_s, u"Новая"_s}));
        // A third level added and taken out again.
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             d.edGtinUpak->setText(u"04600000000079"_s);
                             QTest::keyClicks(d.edKolUpak, u"2"_s);
                             d.sbAddTab->click();
                         }));
        QCOMPARE(form->sgUpak->RowCount(), 5);
        // Row 4 is the level just added: the title is row 0, followed by the trade unit, the box
        // and the first pack. sgUpakClick is called by hand because setRow moves the selection
        // without a mouse click.
        form->sgUpak->setRow(4);
        form->sgUpakClick();
        form->sbDelUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 4);
        // The catalogue's own trade unit cannot be deleted.
        form->sgUpak->setRow(1);
        form->sbDelUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 4);
        // A level's multiplier counts the level directly inside it and not trade units: the box
        // goes out with 4, though 4 packs of 10 hold 40 units. Attribute 13763 names that inner
        // GTIN, leading from box to pack to unit. The deleted 04600000000079 must not appear.
        form->sbUpakModerationClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(
            QString::fromUtf8(catalogue->feeds().first()),
            u"[{\"good_id\":700001,\"moderation\":1,\"identified_by\":["
            u"{\"value\":\"04600000000017\",\"type\":\"gtin\",\"multiplier\":1,\"level\":\"trade-unit\"},"
            u"{\"value\":\"14600000000014\",\"type\":\"gtin\",\"multiplier\":4,\"level\":\"box\"},"
            u"{\"value\":\"04600000000062\",\"type\":\"gtin\",\"multiplier\":10,\"level\":\"inner-pack\"}],"
            u"\"good_attrs\":["
            u"{\"attr_id\":4424,\"attr_value\":\"Короб\",\"gtin\":\"14600000000014\"},"
            u"{\"attr_id\":13763,\"attr_value_type\":\"gtin\",\"attr_value\":\"04600000000062\","
            u"\"gtin\":\"14600000000014\"},"
            u"{\"attr_id\":4424,\"attr_value\":\"Блок\",\"gtin\":\"04600000000062\"},"
            u"{\"attr_id\":13763,\"attr_value_type\":\"gtin\",\"attr_value\":\"04600000000017\","
            u"\"gtin\":\"04600000000062\"}]}]"_s);
        QCOMPARE(prompt->texts().first(),
                 u"Упаковки успешно созданы и отправлены на модерацию. Присвоен feed_id feed-1"_s);
        form->resize(1280, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The levels lie on the optional page, which the user opens with its box.
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        // click() and not setChecked(), so that the box behaves as it does for a user and sends
        // its clicked signal as well as changing state.
        form->cbNotMandat->click();
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        QCOMPARE(form->PageControl1->currentWidget(), form->tsDop);
        QVERIFY(form->pUpac->isVisible());
        testsupport::screenshot(form.get(), u"chemistry_packaging.png"_s);
        // The dialog goes with the form that opened it.
        delete UpakForm;
        // The pointer is global and outlives this test, so it is cleared after the delete;
        // otherwise the next use would find the address of a destroyed dialog.
        UpakForm = nullptr;
    }

    // ---- the main window's attribute fetch

    // The GTIN of a code: 18 and 25 characters give none, any other its characters 4
    // to 16.
    void fetchKeys_data()
    {
        // For the 31-character code the first three characters "010" are passed over and the next
        // 13 are the key. The 20-character case shows that the cut goes by position alone, with no
        // look at the contents. A 14-digit GTIN loses only its leading 0, and a 13-digit one stays
        // as it is.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("18") << u"046000000000000017"_s << QString();
        QTest::newRow("25") << u"0104600000000017215abcdef"_s << QString();
        QTest::newRow("31") << u"0104600000000017215abcdef91ee06"_s << u"4600000000017"_s;
        // A bare GTIN is its own key, not the cut a marking code is keyed by.
        QTest::newRow("GTIN-14") << u"04600000000017"_s << u"4600000000017"_s;
        QTest::newRow("GTIN-13") << u"4600000000017"_s << u"4600000000017"_s;
        QTest::newRow("20") << u"00046000000000000177"_s << u"4600000000000"_s;
    }
    void fetchKeys()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QCOMPARE(NkAttributeFetch::KeyOf(ChemistryProfile::shared().fetch, code), key);
    }

    // Two cards fetched for the code grid: another producer's card asked again without
    // the own flag, the group's attributes in their columns from column 4 on, further
    // attributes from column 34, the titles tagged with their label field.
    void fetchIntoTheCodeGrid()
    {
        // Attribute 99001 stands for one outside the profile's fixed columns and must land in the
        // first further column, 34. The loop below gives every attribute a name, since the column
        // titles are made from attr_name.
        json shampooCard = card(u"04600000000017"_s, u"Шампунь"_s,
                                {u"12/ШАМПУНЬ"_s, u"23820/250/мл"_s, u"23847/Вода/1"_s, u"13933/3305100000"_s,
                                 u"23557/ДС-1:::2024-03-05"_s, u"99001/Особое"_s});
        json razorCard = card(u"04600000000024"_s, u"Бритва"_s, {u"12/БРИТВА"_s, u"25/5/шт."_s});
        for (json* c : {&shampooCard, &razorCard})
            for (json& a : (*c)["good_attrs"])
                a["attr_name"] = "Имя " + std::to_string(a["attr_id"].get<int>());
        catalogue->store().add(shampooCard);
        catalogue->store().add(razorCard, false);
        platform::StringGrid sgKod, sgKodZ;
        sgKod.setColCount(5);
        sgKod.setRowCount(4);
        // Codes start in row 0, as the titles live in the separate grid sgKodZ. Rows 1 and 3 lead
        // to the same key, one as a marking code and one as a bare GTIN; row 2 has 18 characters
        // and so has no key.
        sgKod.setRows(0, {u"1"_s, u"0104600000000017215abcdef91ee06"_s});
        sgKod.setRows(1, {u"2"_s, u"0104600000000024215abcdef91ee06"_s});
        sgKod.setRows(2, {u"3"_s, u"046000000000000017"_s});
        sgKod.setRows(3, {u"4"_s, u"04600000000024"_s});
        sgKodZ.setColCount(5);
        sgKodZ.setRowCount(1);
        QProgressBar progress;
        NkAttributeFetch::Target t;
        t.sgKod = &sgKod;
        t.sgKodZ = &sgKodZ;
        t.progress = &progress;
        t.token = u"operator-token"_s;
        NkAttributeFetch::GetAllRekvizitGS(ChemistryProfile::shared(), t);
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            asked << r.path + u' ' + r.param(u"gtins"_s);
        // Four rows make two keys: the repeated one is asked for once, though both its rows are
        // filled below. The second request repeats the whole portion and not just the razor's key.
        QCOMPARE(asked.first(), u"/v3/feed-product 4600000000017;4600000000024"_s);
        QCOMPARE(asked.at(1), u"/v3/product 4600000000017;4600000000024"_s);
        QCOMPARE(sgKod.Cells(4, 0), u"4600000000017"_s);
        QCOMPARE(sgKod.Cells(5, 0), u"Шампунь"_s);
        QCOMPARE(sgKod.Cells(7, 0), u"ШАМПУНЬ"_s);
        QCOMPARE(sgKod.Cells(8, 0), u"250"_s);
        QCOMPARE(sgKod.Cells(9, 0), u"мл"_s);
        QCOMPARE(sgKod.Cells(13, 0), u"1"_s);
        QCOMPARE(sgKod.Cells(14, 0), u"Вода"_s);
        QCOMPARE(sgKod.Cells(15, 0), u"3305100000"_s);
        QCOMPARE(sgKod.Cells(28, 0), u"ДС-1"_s);
        QCOMPARE(sgKod.Cells(29, 0), u"05.03.2024"_s);
        QCOMPARE(sgKod.Cells(34, 0), u"Особое"_s);
        // The razor's count and unit share columns 8 and 9 with the shampoo's volume and unit: one
        // column serves different attributes, depending on the card.
        QCOMPARE(sgKod.Cells(8, 1), u"5"_s);
        QCOMPARE(sgKod.Cells(9, 1), u"шт."_s);
        QCOMPARE(sgKod.Cells(5, 2), QString());
        QCOMPARE(sgKod.Cells(5, 3), u"Бритва"_s);
        QCOMPARE(sgKod.Cells(8, 3), u"5"_s);
        // The number in the tag is the column less two: column 5 gives Pr3, 29 gives Pr27 and 34
        // gives Pr32. The unit column 9 gets no title. The one code reported as not filled is the
        // 18-character one.
        QCOMPARE(sgKodZ.Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(sgKodZ.Cells(7, 0), u"Имя 12 [Pr5]"_s);
        QCOMPARE(sgKodZ.Cells(29, 0), u"Дата ДС [Pr27]"_s);
        QCOMPARE(sgKodZ.Cells(34, 0), u"Имя 99001 [Pr32]"_s);
        QCOMPARE(sgKodZ.Cells(9, 0), QString());
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не удалось получить данные для всех кодов. Всего 1 шт\r\nПроверьте данные в "
                             u"таблице, если печатаете этикетки"_s});
    }

    // The form's fetch for the main window: portions of 25 keys whatever the
    // participant's portion setting, then each key left without a card asked for alone;
    // the progress bar counts the portions, then the single keys.
    void fetchThroughTheForm()
    {
        // Written before the form is made, which reads it on showing. The value of 10 checked
        // below proves that the setting did arrive, so the portions of 25 are not simply the
        // result of a missing entry.
        MyIniFiles::TIniFile(home->file(u"Textorian.ini"_s)).WriteString(kInn, u"CountNK"_s, u"10"_s);
        const QStringList missing{fetchKey(7), fetchKey(20), fetchKey(28)};
        QStringList keys, codes;
        for (int i = 0; i < 30; ++i) {
            keys << fetchKey(i);
            codes << fetchCode(i);
            if (!missing.contains(keys.last()))
                catalogue->store().add(
                    card(u"0"_s + keys.last(), u"Товар "_s + keys.last(), {u"12/ШАМПУНЬ"_s}));
        }
        CodeGridParts main;
        main.setCodes(codes);
        QList<int> maxima;
        // Records the bar's maximum at each step and passes over resets to 0. Two portions give 2,
        // 2 and the three single keys give 3, 3, 3, so the list shows both the number of steps and
        // the change of scale between the passes.
        connect(main.ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
            if (value > 0)
                maxima << main.ProgressBar1->maximum();
        });
        auto form = makeForm();
        form->GetAllRekvizitGS();

        QCOMPARE(form->udKolGs->value(), 10);
        // Of the three missing keys, 7 and 20 fall in the first portion and 28 in the second, the
        // five keys from 25 on. They are asked for singly only after both portions are done, in
        // table order.
        QStringList expected{u"/v3/feed-product "_s + keys.mid(0, 25).join(u';'),
                             u"/v3/feed-product "_s + keys.mid(25).join(u';')};
        for (const QString& key : missing)
            expected << u"/v3/feed-product "_s + key;
        QCOMPARE(askedCards(), expected);
        QCOMPARE(maxima, (QList<int>{2, 2, 3, 3, 3}));
        QCOMPARE(main.sgKod->Cells(4, 0), keys.at(0));
        QCOMPARE(main.sgKod->Cells(5, 29), u"Товар "_s + keys.at(29));
        QCOMPARE(main.sgKod->Cells(7, 29), u"ШАМПУНЬ"_s);
        QCOMPARE(main.sgKod->Cells(5, 7), QString());
        QCOMPARE(main.sgKodZ->Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(main.fitted, 1);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не удалось получить данные для всех кодов. Всего 3 шт\r\nПроверьте данные в "
                             u"таблице, если печатаете этикетки"_s});
    }

    // A portion the catalogue does not give: the question whether to go on. Yes drops
    // the portion, asks the next one and then the dropped keys one at a time, where the
    // failing key ends the pass with a box without the question; No ends the fetch with
    // nothing copied. An answer other than 200 is asked again as any producer's cards.
    void fetchPortionFails_data()
    {
        // Status 0 stands for a connection that gives no answer, any other number for the HTTP
        // status returned. The two rows cover both the two kinds of failure and the two answers to
        // the question.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("no answer, go on") << 0 << true;
        QTest::newRow("refused, stop") << 500 << false;
    }
    void fetchPortionFails()
    {
        QFETCH(int, status);
        QFETCH(bool, goOn);
        QStringList keys, codes;
        for (int i = 0; i < 30; ++i) {
            keys << fetchKey(i);
            codes << fetchCode(i);
            catalogue->store().add(card(u"0"_s + keys.last(), u"Товар "_s + keys.last(), {u"12/ШАМПУНЬ"_s}));
        }
        // The failure hangs on one GTIN, so it strikes any request that names it: first the
        // portion of 25 it belongs to, and later the request for that key alone.
        catalogue->failCardsOf(u"0"_s + keys.at(3), status);
        CodeGridParts main;
        main.setCodes(codes);
        prompt->expectAnswer(goOn ? platform::ModalResult::Yes : platform::ModalResult::No);
        auto form = makeForm();
        form->GetAllRekvizitGS();

        const QString why = status == 0
                                ? u"ОШИБКА!\r\nНациональный каталог не доступен или отсутствует интернет"_s
                                : u"ОШИБКА (500)!\r\nНе удалось получить реквизиты по ГТИН из каталога"_s;
        const QString first = keys.mid(0, 25).join(u';');
        QStringList expected{u"/v3/feed-product "_s + first};
        // Only an answered refusal is tried again at /v3/product; with no answer at all the
        // question comes straight after the first request.
        if (status != 0)
            expected << u"/v3/product "_s + first;
        QStringList texts{why + u"\r\nПродолжить заполнение?"_s};
        const QList<platform::PromptRequest> boxes = prompt->requests();
        QCOMPARE(boxes.first().caption, u"Ошибка получения реквизитов"_s);
        QCOMPARE(boxes.first().buttons, platform::Button::Yes | platform::Button::No);
        if (goOn) {
            expected << u"/v3/feed-product "_s + keys.mid(25).join(u';');
            // The loop runs up to and including key 3, whose failure ends the pass, so keys 4 to
            // 24 are not asked for singly. Filled are the five rows of the second portion and keys
            // 0 to 2, eight of 30, which leaves the 22 in the message.
            for (int i = 0; i <= 3; ++i)
                expected << u"/v3/feed-product "_s + keys.at(i);
            texts << why
                  << u"Не удалось получить данные для всех кодов. Всего 22 шт\r\nПроверьте данные в таблице, "
                     u"если "
                     u"печатаете этикетки"_s;
            QCOMPARE(boxes.at(1).caption, u"Ошибка получения реквизитов"_s);
            QCOMPARE(boxes.at(1).buttons, platform::Buttons(platform::Button::OK));
            QCOMPARE(main.sgKod->Cells(5, 2), u"Товар "_s + keys.at(2));
            QCOMPARE(main.sgKod->Cells(5, 25), u"Товар "_s + keys.at(25));
        } else {
            // After No the grid keeps its five columns and an empty key cell, so neither the
            // widening nor the keys may be written before the fetch is known to go on.
            QCOMPARE(main.sgKod->ColCount(), 5);
            QCOMPARE(main.sgKod->Cells(4, 0), QString());
        }
        QCOMPARE(askedCards(), expected);
        QCOMPARE(prompt->texts(), texts);
    }
};

// The test class is declared in a source file and not in a header, so the moc output with its
// slots has to be included here, below the class it refers to.
TEXTORIAN_TEST_MAIN(TestChemistrySend)
#include "tst_chemistrysend.moc"
