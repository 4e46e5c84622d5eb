/*
 * Drives the antiseptic card form and its TN VED picker against a fake catalogue served over a
 * fake HTTP service, and checks what leaves the program and what comes back into it. A test fills
 * the editors or the grid sgNK, calls the form's click handler directly, and then compares the
 * recorded feeds, requests, prompts, files or cells. The expected JSON is put together by small
 * string helpers, because documents are compared as bytes and the order of keys and attributes
 * counts. The fixture is rebuilt around each test and each data row, so records and feed numbers
 * start afresh. Answers and file names for dialogs have to be queued on the prompt before the
 * click that asks for them.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/antiseptic/AntisepticProfile.h"
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/antiseptic/antiseptic_OpisanieFRM.h"
#include "catalogue/core/NkCardForm.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The INN that the card host's callback hands to the form. It comes back in the name of the GTIN
// list file and in that file's "ИНН произв." column.
const QString kInn = u"7707083893"_s;
// Ten digits whose first four give the heading 3304; the filling is not sent for it.
const QString kSkin = u"3304990000"_s;
// The 3808 code whose cards carry the filling as attribute 416; the table test shows that
// 3808941000 does not.
const QString kDisinfectant = u"3808948000"_s;
using Cells = QMap<int, QString>;

// A skin antiseptic with alcohol as the editor writes its row.
Cells skinGel()
{
    // Keys are column numbers of the working table, and a column not named here stays empty.
    // Column 17 is left out, so the row goes as a new card and not as an edit. The blanks around
    // the brand and the GTIN are on purpose: the expected documents hold both trimmed. The quotes
    // in the name check the JSON escaping.
    return {{0, u"3304"_s},
            {1, u"Гель \"Руки\""_s},
            {2, u" Dettol "_s},
            {3, u"250"_s},
            {4, u"мл"_s},
            {5, u"ГЕЛЬ"_s},
            {6, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s},
            {7, u"ДА"_s},
            {8, u"ПО МАССЕ"_s},
            {9, u"ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s},
            {10, u"70"_s},
            {12, kSkin},
            {13, u"ЖИДКОСТЬ"_s},
            {14, u" 4600000000017 "_s},
            {15, u"Единица товара"_s},
            {16, u"Кожные антисептики"_s},
            {18, u"RU"_s},
            {19, u"Д-1"_s},
            {20, u"05.04.2023"_s},
            {23, u"RU.1"_s}};
}

// A disinfectant without alcohol, sent with its filling.
Cells disinfectant()
{
    // Column 14 has no GTIN, since a technical card goes without one, and the alcohol columns 8 to
    // 10 are empty. Of the two permits, the one in 19 and 20 has a date that cannot be read and is
    // dropped, while the one in 21 and 22 becomes "С-3:::2024-02-01". Both outcomes are thus seen
    // in one row.
    return {{0, u"3808"_s},
            {1, u"Спрей"_s},
            {2, u"Чистый дом"_s},
            {3, u"1"_s},
            {4, u"л"_s},
            {5, u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s},
            {6, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s},
            {7, u"НЕТ"_s},
            {11, u"ХЛОРГЕКСИДИН"_s},
            {12, kDisinfectant},
            {13, u"СПРЕЙ"_s},
            {15, u"Техническая карточка"_s},
            {16, u"Дезинфицирующие средства"_s},
            {18, u"BLR"_s},
            {19, u"Д-2"_s},
            {20, u"не дата"_s},
            {21, u"С-3"_s},
            {22, u"01.02.2024"_s}};
}

// Gives a variation of a base row: a change replaces the cell of its column or adds one. A change
// to QString() keeps the key and writes an empty cell.
Cells with(Cells cells, const Cells& changes)
{
    // The row came in by value, so writing into it leaves the caller's cells as they were.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        cells[it.key()] = it.value();
    return cells;
}

// Builds one attribute as JSON text. The value is pasted in without escaping, so a caller with a
// quote in it has to pass it already escaped, as in С-\"3\" for the registration in the editor
// tests.
QString attr(int id, const QString& value, const QString& type = QString())
{
    QString a = u"{\"attr_id\":"_s + QString::number(id) + u",\"attr_value\":\""_s + value + u'"';
    // Tests for null and not for empty: the default argument leaves attr_value_type out, whereas
    // an empty but non-null string would still write the key.
    if (!type.isNull())
        a += u",\"attr_value_type\":\""_s + type + u'"';
    return a + u'}';
}

// Closes the card's object as well as the attribute array, so callers add just the bracket that
// ends the outer array of cards.
QString attrs(const QStringList& list)
{
    return u"\"good_attrs\":["_s + list.join(u',') + u"]}"_s;
}

// Starts after the gtin key, because the kit case has to put is_kit in front of the GTIN, and ends
// with a comma, ready for attrs(). The edit case cannot use it: an edit has no code, brand or
// category.
const QString kGelHead =
    u"\"moderation\":1,\"tnved\":\"3304990000\",\"brand\":\"Dettol\",\"categories\":[234602],"
    u"\"good_name\":\"Гель \\\"Руки\\\"\","_s;

// The attributes of skinGel() in the order the table sends them, which differs from the editor's:
// here the code 13933 precedes the country and the permits, there it comes last. The declaration
// date 05.04.2023 of the row appears as 2023-04-05.
QStringList gelAttrs(const QString& alcohol = u"ДА"_s)
{
    QStringList a{attr(15448, u"250"_s, u"мл"_s), attr(12, u"ГЕЛЬ"_s), attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s),
                  attr(22530, alcohol)};
    // The same exact comparison the form is held to. With "ДА" come the way the share is expressed
    // and the percentage, whose type is the name of the alcohol. With another value a single 22539
    // stands in their place, empty because skinGel() has no column 11.
    if (alcohol == u"ДА"_s)
        a << attr(22533, u"ПО МАССЕ"_s) << attr(22536, u"70"_s, u"ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s);
    else
        a << attr(22539, QString(""));
    a << attr(13933, kSkin) << attr(2630, u"RU"_s) << attr(6001, u"RU.1"_s)
      << attr(23557, u"Д-1:::2023-04-05"_s);
    return a;
}

} // namespace

// The antiseptic cards sent to the catalogue: the editor's and the table's documents
// byte for byte at the fake, the heading refilled from the code before all go, the full
// attributes of listed cards read into the working table and the GTIN list file, the
// one card's document errors, the order-table tools, workbooks and the country column
// in the antiseptic places, and the TN VED picker.
class TestAntisepticSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on the HTTP service, hence declared after it and released before it.
    std::unique_ptr<FakeCatalogue> catalogue;
    // Made last in init() and released first in cleanup(), as it talks to the services above.
    std::unique_ptr<TNC_antiseptic_frm> form;
    // Milliseconds the form asked to wait. The replacement hook in init() records them instead of
    // sleeping, so the tests stay fast and can still check the length of the wait.
    QList<int> pauses;

    // Puts the form into the working-table mode "TK" with the headings of that layout in row 0 and
    // rows[r] in grid row r + 1.
    void table(const QList<Cells>& rows)
    {
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r) {
            // Blanks the row across its full width before the given cells are written. A test may
            // call table() twice, and without this a column that is absent from the new row would
            // keep its old text.
            form->sgNK->setRows(r + 1, QStringList(titles.size()));
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
        }
    }
    // Reads one column from row 1 down, so the heading is not part of the result and the length
    // equals the number of cards.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(col, r);
        return out;
    }
    // The select handler is called by hand after the index is set, so that it works on the new
    // choice. A text that is not in the list gives index -1, which clears the choice.
    void chooseKind(const QString& kind)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
    }
    // Finds the code by the beginning of the item's text, so the caller need not know the
    // description behind it. The loop does not stop at a match: with several, the last one stays
    // chosen. With none, the earlier choice remains and the handler runs on that.
    void chooseCode(const QString& code)
    {
        for (int i = 0; i < form->edTNVED->count(); ++i)
            if (form->edTNVED->itemText(i).startsWith(code))
                form->edTNVED->setCurrentIndex(i);
        form->edTNVEDSelect();
    }
    // Copies the recorded requests whose path is exactly the given one, in the order they were
    // made. Query parameters are not part of the comparison; they are read through param().
    QList<testsupport::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }
    // Reads a workbook through a Python script, independently of the program's own reader. A
    // failure is only logged here; the caller notices it by the number of rows, which is then not
    // the expected one.
    QJsonObject readBook(const QString& file)
    {
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return doc.object();
    }

private slots:
    void init()
    {
        // The order matters. The session comes before home and prompt are used; the goods group
        // and the address of the fake host are set before the form is built, so it finds them from
        // its first step.
        startSession();
        pauses.clear();
        Shoes::KodTG = u"antiseptic"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        form = std::make_unique<TNC_antiseptic_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->pause = [this](int ms) { pauses << ms; };
        form->FormActivate();
        form->FormShow();
        // Prompts raised while the form was opened are forgotten here; otherwise the checks that
        // count or index prompt texts would be off.
        prompt->clearRecord();
    }
    void cleanup()
    {
        // The reverse of the order of construction: the form goes before the services it uses, and
        // the session is closed last.
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the editor's card

    // A 3304 unit with alcohol, a 3808948000 unit with its filling and a quoted brand,
    // a set, and an edit of a catalogue card: the heads by kind, the attributes in the
    // editor's order, 416 only for 3808.
    void editorDocuments_data()
    {
        // The word in "card" selects the branches of editorDocuments() that fill the editors;
        // "expected" is the whole body of the feed, so an extra or misplaced key fails the row.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3304 unit")
            << u"skin"_s
            << u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"3304990000\",\"brand\":\"Dettol\","
               u"\"categories\":[30121],\"good_name\":\"Гель Dettol, объем 250 мл\","_s +
                   attrs({attr(15448, u"250"_s, u"мл"_s), attr(12, u"ГЕЛЬ"_s),
                          attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s), attr(22530, u"ДА"_s),
                          attr(22533, u"ПО МАССЕ"_s), attr(22536, u"70"_s, u"ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s),
                          attr(2630, u"RU"_s), attr(6001, u"RU.1"_s), attr(23557, u"Д-1:::2023-04-05"_s),
                          attr(23561, u"С-\\\"3\\\":::2024-02-01"_s), attr(13933, kSkin)}) +
                   u"]"_s;
        // The name leaves "Без товарного знака" out; the brand is sent as it is.
        QTest::newRow("3304 without a brand")
            << u"nobrand"_s
            << u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"3304990000\",\"brand\":\"Без "
               u"товарного знака\",\"categories\":[30121],\"good_name\":\"Гель, объем 250 мл\","_s +
                   attrs({attr(15448, u"250"_s, u"мл"_s), attr(12, u"ГЕЛЬ"_s),
                          attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s), attr(22530, u"ДА"_s),
                          attr(22533, u"ПО МАССЕ"_s), attr(22536, u"70"_s, u"ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s),
                          attr(2630, u"RU"_s), attr(6001, u"RU.1"_s), attr(23557, u"Д-1:::2023-04-05"_s),
                          attr(23561, u"С-\\\"3\\\":::2024-02-01"_s), attr(13933, kSkin)}) +
                   u"]"_s;
        // The quotes of the brand and of the name must arrive escaped. No country attribute is
        // expected, since the test types the country instead of choosing it. The filling 416
        // stands right after 4783 here, while the table's document puts it after 13933.
        QTest::newRow("3808948000 unit")
            << u"disinfectant"_s
            << u"[{\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"3808948000\",\"brand\":\"Чистый "
               u"\\\"дом\\\"\",\"categories\":[234602],\"good_name\":\"Средство \\\"Чистый дом\\\"\","_s +
                   attrs({attr(15448, u"1"_s, u"л"_s), attr(12, u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s),
                          attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s), attr(416, u"СПРЕЙ"_s), attr(22530, u"НЕТ"_s),
                          attr(22539, u"ХЛОРГЕКСИДИН"_s), attr(13933, kDisinfectant)}) +
                   u"]"_s;
        // A set carries no categories and none of the attributes of a unit, though the test fills
        // those editors too. The quantity typed as text "2" goes out as a number, and the blank
        // second line of the set's grid adds no element.
        QTest::newRow("set")
            << u"set"_s
            << u"[{\"is_set\":1,\"gtin\":\"4600000000031\",\"moderation\":1,\"tnved\":\"3304990000\","
               u"\"brand\":\"Dettol\",\"good_name\":\"Набор антисептиков\",\"set_gtins\":"
               u"[{\"quantity\":2,\"gtin\":\"4600000000017\"}],\"good_attrs\":"
               u"[{\"attr_id\":23768,\"attr_value\":19}]}]"_s;
        // With a good id the head shrinks to the id, the moderation flag and the name: GTIN, code,
        // brand and categories are gone. The attributes are the same as those of the new card.
        QTest::newRow("edit")
            << u"edit"_s
            << u"[{\"good_id\":555,\"moderation\":1,\"good_name\":\"Гель Dettol, объем 250 мл\","_s +
                   attrs({attr(15448, u"250"_s, u"мл"_s), attr(12, u"ГЕЛЬ"_s),
                          attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s), attr(22530, u"ДА"_s),
                          attr(22533, u"ПО МАССЕ"_s), attr(22536, u"70"_s, u"ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s),
                          attr(2630, u"RU"_s), attr(6001, u"RU.1"_s), attr(23557, u"Д-1:::2023-04-05"_s),
                          attr(23561, u"С-\\\"3\\\":::2024-02-01"_s), attr(13933, kSkin)}) +
                   u"]"_s;
    }
    // Fills the editors as a user would, sends one card and compares the feed. The skin product is
    // the base for "set", "edit" and "nobrand", which then change a few fields on top of it.
    void editorDocuments()
    {
        QFETCH(QString, card);
        QFETCH(QString, expected);
        // The kind is chosen before the code and the other fields, so its handler runs first and
        // cannot disturb what is entered afterwards.
        chooseKind(card == "set"_L1 ? u"Набор"_s : u"Единица товара"_s);
        if (card == "disinfectant"_L1) {
            chooseCode(kDisinfectant);
            form->ACcbVid->setCurrentIndex(0);
            form->cbFormat->setCurrentIndex(form->cbFormat->findText(u"СПРЕЙ"_s));
            form->edVolume->setText(u"1"_s);
            form->cbArtikul->setCurrentIndex(form->cbArtikul->findText(u"л"_s));
            // Blanks on both sides show the trimming: the expected attribute 22539 holds the bare
            // word.
            form->edDV->setText(u" ХЛОРГЕКСИДИН "_s);
            form->ACcbBrand->setEditText(u"Чистый \"дом\""_s);
            // With this box checked the text of mmNK is sent as the name. In the skin branch the
            // box is left alone and the name is composed: kind, brand, then the volume, as in
            // "Гель Dettol, объем 250 мл".
            form->ckbMy->setChecked(true);
            form->mmNK->setPlainText(u"Средство \"Чистый дом\""_s);
            form->ACcbCountry->setEditText(u"Беларусь"_s); // typed, not chosen: no country
            form->acGtinBox->setEditText(u"4600000000024"_s);
        } else {
            chooseCode(kSkin);
            form->ACcbVid->setEditText(u"ГЕЛЬ"_s);
            form->ACcbBrand->setEditText(u"Dettol"_s);
            form->edVolume->setText(u"250"_s);
            // The handler is called after the box is checked, before the percentage is entered, so
            // that it acts on the state with alcohol.
            form->cbSpirt->setChecked(true);
            form->cbSpirtClick();
            form->edPercent->setText(u"70"_s);
            // Text that must not reach the feed: for a card with alcohol the percentage goes as
            // 22536 and there is no 22539 in the expected document.
            form->edDV->setText(u"не отправляется"_s);
            form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
            form->edSGR->setText(u" RU.1 "_s);
            form->edDS->setText(u"Д-1"_s);
            form->tDS->setDate(QDate(2023, 4, 5));
            // Combines trimming and escaping in one field: the blanks disappear, the inner quotes
            // come out as \".
            form->edSS->setText(u" С-\"3\" "_s);
            form->tSS->setDate(QDate(2024, 2, 1));
            form->acGtinBox->setEditText(u"4600000000017"_s);
        }
        // Runs after the skin branch, so it overrides the GTIN entered there and replaces the
        // composed name with a typed one.
        if (card == "set"_L1) {
            form->ckbMy->setChecked(true);
            form->mmNK->setPlainText(u"Набор антисептиков"_s);
            form->acGtinBox->setEditText(u"4600000000031"_s);
            // Three rows are the heading, one component and one blank line. The blank one checks
            // that unfilled lines are skipped.
            form->sgNabor->setRowCount(3);
            form->sgNabor->setCells(0, 1, u"4600000000017"_s);
            form->sgNabor->setCells(1, 1, u"2"_s);
        }
        // The id alone turns the same editors from a new card into an edit.
        if (card == "edit"_L1)
            form->edGoodId->setText(u"555"_s);
        if (card == "nobrand"_L1)
            form->ACcbBrand->setEditText(u"Без товарного знака"_s);
        // Taken before the send, so the checks below rest on the text the card went with. An entry
        // chosen from the list contains "|", as in "(RU|RUS)", which is how the test tells it from
        // typed text.
        const QString country = form->ACcbCountry->currentText().trimmed();
        form->sbModerationOneClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), expected);
        // One wait of three seconds for one feed, recorded and not really spent.
        QCOMPARE(pauses, QList<int>{3000});
        // A country typed rather than chosen is told before the card goes.
        if (!country.isEmpty() && !country.contains(u'|'))
            QCOMPARE(prompt->texts().value(0),
                     u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s);
        // The success message is the first prompt, or the second when the warning about a typed
        // country came before it. For "Беларусь", not empty and without "|", the index is 1; for
        // the chosen Russia it is 0.
        QVERIFY2(prompt->texts()
                     .value(country.isEmpty() || country.contains(u'|') ? 0 : 1)
                     .startsWith(u"Карточка товара успешно создана и отправлена на модерацию"_s),
                 qPrintable(prompt->texts().join(u'|')));
    }

    // ---- the working table

    void tableDocuments_data()
    {
        // Each row is a map of cells for table(), and the expected text is the complete feed.
        // Since most cases vary skinGel() by one cell, a difference in the document can be traced
        // to that cell.
        QTest::addColumn<Cells>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3304 unit") << skinGel()
                                   << u"[{\"gtin\":\"4600000000017\","_s + kGelHead + attrs(gelAttrs()) +
                                          u"]"_s;
        // Only "ДА" is alcohol: "да" goes as it is, with the other substance.
        QTest::newRow("lower-case yes")
            << with(skinGel(), {{7, u"да"_s}})
            << u"[{\"gtin\":\"4600000000017\","_s + kGelHead + attrs(gelAttrs(u"да"_s)) + u"]"_s;
        // A technical card of 3808948000 sends its filling; a country of three letters
        // and a declaration date that is no date are left out.
        QTest::newRow("3808948000 technical card")
            << disinfectant()
            << u"[{\"is_tech_gtin\":1,\"moderation\":1,\"tnved\":\"3808948000\",\"brand\":\"Чистый дом\","
               u"\"categories\":[551731],\"good_name\":\"Спрей\","_s +
                   attrs({attr(15448, u"1"_s, u"л"_s), attr(12, u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s),
                          attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s), attr(22530, u"НЕТ"_s),
                          attr(22539, u"ХЛОРГЕКСИДИН"_s), attr(13933, kDisinfectant), attr(416, u"СПРЕЙ"_s),
                          attr(23561, u"С-3:::2024-02-01"_s)}) +
                   u"]"_s;
        // Differs from the case above by the code and by the emptied permit numbers. The number in
        // column 21 is cleared while its date in 22 stays, and no 23561 is expected: a date
        // without a number sends nothing.
        QTest::newRow("another 3808 code sends no filling")
            << with(disinfectant(), {{12, u"3808941000"_s}, {19, QString()}, {21, QString()}})
            << u"[{\"is_tech_gtin\":1,\"moderation\":1,\"tnved\":\"3808941000\",\"brand\":\"Чистый дом\","
               u"\"categories\":[551731],\"good_name\":\"Спрей\","_s +
                   attrs({attr(15448, u"1"_s, u"л"_s), attr(12, u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s),
                          attr(4783, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s), attr(22530, u"НЕТ"_s),
                          attr(22539, u"ХЛОРГЕКСИДИН"_s), attr(13933, u"3808941000"_s)}) +
                   u"]"_s;
        // The kind goes as it stands, a quote in it escaped like any other.
        QTest::newRow("a quote in the kind")
            << with(skinGel(), {{5, u"ГЕЛЬ \"ЧИСТО\""_s}})
            << u"[{\"gtin\":\"4600000000017\","_s + kGelHead +
                   attrs(
                       QStringList(gelAttrs()).replaceInStrings(u"\"ГЕЛЬ\""_s, u"\"ГЕЛЬ \\\"ЧИСТО\\\"\""_s)) +
                   u"]"_s;
        // The flag is placed before the GTIN, and the rest of the document equals that of the
        // unit.
        QTest::newRow("kit") << with(skinGel(), {{15, u"Комплект"_s}})
                             << u"[{\"is_kit\":1,\"gtin\":\"4600000000017\","_s + kGelHead +
                                    attrs(gelAttrs()) + u"]"_s;
        // The id is trimmed and written as a number. As in the editor, an edit drops the GTIN,
        // code, brand and categories, even though the row still has them.
        QTest::newRow("edit")
            << with(skinGel(), {{17, u" 777 "_s}})
            << u"[{\"good_id\":777,\"moderation\":1,\"good_name\":\"Гель \\\"Руки\\\"\","_s +
                   attrs(gelAttrs()) + u"]"_s;
    }
    void tableDocuments()
    {
        QFETCH(Cells, row);
        QFETCH(QString, expected);
        // SaveModerationAll() is called directly, without the button, so no question is asked and
        // the returned text is the thing to compare. The feed number is 1 in each data row because
        // init() builds a new catalogue.
        table({row});
        QCOMPARE(form->SaveModerationAll(1),
                 u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), expected);
        // The antiseptic form keeps no file of its feeds.
        QVERIFY(!QFile::exists(home->file(u"feed.ini"_s)));
    }

    // "Отправить все на модерацию" writes each row's heading from its ten-digit code
    // (column 12) first: an order table's count in column 0 is replaced, the alcohol
    // share in column 8 is never read.
    void sendingAllTakesTheHeadingFromTheCode()
    {
        // The first row starts with a wrong heading and the second with none plus a misleading
        // 3304 in column 8. Both must end with the first four digits of column 12: 3304990000
        // gives 3304 and 3808948000 gives 3808.
        table({with(skinGel(), {{0, u"15"_s}}), with(disinfectant(), {{0, QString()}, {8, u"3304"_s}})});
        // Queued before the click, because the button asks for confirmation first.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QCOMPARE(column(0), (QStringList{u"3304"_s, u"3808"_s}));
        QCOMPARE(form->sgNK->Cells(0, 0), u"Группа ТН ВЭД"_s);
        // Both rows travel in a single feed, as an array of two cards, and so there is one wait.
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(json::parse(catalogue->feeds().first().toStdString()).size(), size_t(2));
        QCOMPARE(pauses, QList<int>{3000});
        // Prompt 0 is the question, so the result is looked for at 1. Taking it with mid() yields
        // an empty list when it is absent, which fails the comparison instead of reading past the
        // end.
        QCOMPARE(prompt->texts().mid(1, 1),
                 QStringList{u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s});
    }

    // ---- the attributes of the listed cards

    void listedCardsBecomeWorkingRowsAndListLines()
    {
        // Two of the three ids listed below have a card in the store; 3050009 is deliberately
        // without one.
        catalogue->sharedStore()->add(testsupport::CardStore::fixture(u"antiseptic/gel"_s));
        catalogue->sharedStore()->add(testsupport::CardStore::fixture(u"antiseptic/disinfectant"_s));
        // The starting point is the list of cards, mode "AL", with its nine columns: the GTIN is
        // in column 1 and the good id in column 6. Reading the attributes moves them to columns 14
        // and 17 of the working table.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->sgNK->setRows(1, {u"1"_s, u"04607777700011"_s, u"Гель"_s, u"Бренд"_s, u"published"_s,
                                u"Опубликована"_s, u"3050001"_s, u"01.01.2024"_s, u"10:00:00"_s});
        form->sgNK->setRows(
            2, {u"2"_s, u"04607777700028"_s, u"Спрей"_s, QString(), QString(), QString(), u"3050002"_s});
        form->sgNK->setRows(3, {u"3"_s, u"04607777700035"_s, u"Нет в каталоге"_s, QString(), QString(),
                                QString(), u"3050009"_s});
        // The click asks for the attributes, rewrites the rows in place, writes the list file and
        // switches the form to "TK"; the checks below follow that in turn.
        form->sbRekClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        const auto asked = requestsTo(u"/v3/feed-product"_s);
        QCOMPARE(asked.size(), 1);
        // Three cards fit into one portion, so there is one request with the GTINs joined by
        // semicolons in the table's order.
        QCOMPARE(asked.first().param(u"gtins"_s), u"04607777700011;04607777700028;04607777700035"_s);
        // The grid is wider here than the 25 columns that workbooks keep; column 25, past those,
        // holds the text of the card's status.
        QCOMPARE(form->sgNK->ColCount(), 40);
        // The permit attributes are split again into number and date, the reverse of what sending
        // does. The value 45.13.2022 is no calendar date and still arrives in the cell, so the
        // reading must not be expected to check dates.
        QCOMPARE(form->sgNK->Rows(1).mid(0, 26), (QStringList{u"3304"_s,
                                                              u"Гель Чистые руки, объем 250 мл"_s,
                                                              u"Чистые руки"_s,
                                                              u"250"_s,
                                                              u"мл"_s,
                                                              u"ГЕЛЬ"_s,
                                                              u"АНТИСЕПТИК ДЛЯ КОЖИ"_s,
                                                              u"ДА"_s,
                                                              u"ПО ОБЪЕМУ"_s,
                                                              u"ИЗОПРОПИЛОВЫЙ СПИРТ (ПРОПАНОЛ-2)"_s,
                                                              u"70"_s,
                                                              QString(),
                                                              kSkin,
                                                              QString(),
                                                              u"04607777700011"_s,
                                                              u"Единица товара"_s,
                                                              u"Средства косметические антисептические"_s,
                                                              u"3050001"_s,
                                                              u"CN"_s,
                                                              u"ЕАЭС N RU Д-CN.1"_s,
                                                              u"05.04.2023"_s,
                                                              u"С-\"2\""_s,
                                                              u"45.13.2022"_s,
                                                              u"RU.77.01.34.015.Е.000111.01.21"_s,
                                                              QString(),
                                                              u"Опубликована"_s}));
        // No heading attribute: the code's first four; a kit; the last category that is
        // a name; 6001 alone leaves the registration empty; a permit without ":::" is
        // not read.
        const QStringList second = form->sgNK->Rows(2);
        QCOMPARE(second.at(0), u"3808"_s);
        QCOMPARE(second.at(15), u"Комплект"_s);
        QCOMPARE(second.at(16), u"Дезинфицирующие средства"_s);
        QCOMPARE(second.at(18), u"BY"_s);
        QCOMPARE(second.at(23), QString());
        QCOMPARE(second.at(19), QString());
        QCOMPARE(second.at(25), u"Ожидает подписания"_s);
        // The card the catalogue did not give stays a list row.
        QCOMPARE(form->sgNK->Cells(6, 3), u"3050009"_s);
        QCOMPARE(form->sgNK->Cells(14, 3), QString());

        // The file is in the Windows-1251 code page, so it is decoded before the comparison.
        // Splitting by CR LF gives four parts for the heading and two cards: the last line is
        // closed as well, which leaves an empty part at the end.
        QFile list(home->file(u"Gtin_antiseptic_"_s + kInn + u".txt"_s));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QString text = platform::fromCp1251(list.readAll());
        const QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(
            lines.at(0),
            u"\"№\";\"GTIN\";\"Наименование товара\";\"Товарный знак\";\"Вид товара\";\"Объем/вес\";"
            u"\"Назначение\";\"Действующее вещество спирт\";\"Действующее вещество\";\"Концентрация %\";"
            u"\"Выражение\";\"Наполнение\";\"Страна\";\"С2\";\"ИНН произв.\";\"Группа ТН ВЭД\";\"ТН ВЭД 10\";"
            u"\"Статус карточки\";\"Id товара\";\"Признак\";"_s);
        // The leading zero and the GTIN are unquoted, the other fields quoted. Volume and unit are
        // joined into "250 мл", and the percentage and the alcohol into one field. The country
        // code stands under "С2", while "Страна" stays empty.
        QCOMPARE(
            lines.at(1),
            u"0;04607777700011;\"Гель Чистые руки, объем 250 мл\";\"Чистые руки\";\"ГЕЛЬ\";\"250 мл\";"
            u"\"АНТИСЕПТИК ДЛЯ КОЖИ\";\"ДА\";\"\";\"70 ИЗОПРОПИЛОВЫЙ СПИРТ (ПРОПАНОЛ-2)\";\"ПО ОБЪЕМУ\";\"\";"
            u"\"\";\"CN\";\"7707083893\";\"3304\";\"3304990000\";\"Опубликована\";\"3050001\";"
            u"\"Единица товара\";"_s);
        // Quotes within a value become &quot; so that they cannot end the quoted field. The
        // concentration is a single blank: percentage and alcohol are both empty, and just the
        // separator between them is left.
        QCOMPARE(lines.at(2),
                 u"0;04607777700028;\"Дезинфицирующее средство Чистый дом, спрей, объем 1 л\";"
                 u"\"Чистый &quot;дом&quot;\";\"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО\";\"1 л\";\"АНТИСЕПТИК ДЛЯ КОЖИ\";"
                 u"\"НЕТ\";\"ХЛОРГЕКСИДИН\";\" \";\"\";\"СПРЕЙ\";\"\";\"BY\";\"7707083893\";\"3808\";"
                 u"\"3808948000\";\"Ожидает подписания\";\"3050002\";\"Комплект\";"_s);
        QCOMPARE(lines.at(3), QString());
        // The first row is in the editors.
        QCOMPARE(form->edGoodId->text(), u"3050001"_s);
        // One of the three cards is missing from the answer, yet with no failed portion nothing is
        // told.
        QVERIFY(prompt->texts().isEmpty());
    }

    // Each card of an answer finds its row by the good id: the card kind by the flags
    // in turn, the heading from 3959 or else from the code; a card of no row changes
    // nothing, and a card without either code leaves the heading empty for the table
    // check to refuse.
    void exportRowsByFlagsAndCodes_data()
    {
        // "flags" and "attrs" are pieces of JSON pasted into the answer. A non-empty "flags" must
        // end with a comma because good_name follows it; "attrs" becomes the content of the array.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("attrs");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heading");
        const QString code = u"{\"attr_id\":\"13933\",\"attr_value\":\"3808948000\"}"_s;
        QTest::newRow("unit") << QString() << code << u"Единица товара"_s << u"3808"_s;
        QTest::newRow("kit") << u"\"is_kit\":1,"_s << code << u"Комплект"_s << u"3808"_s;
        // Together with the next case this fixes which flag wins: a set over a kit, and a
        // technical card over a set. Without a flag the card is a unit.
        QTest::newRow("kit and set") << u"\"is_kit\":1,\"is_set\":1,"_s << code << u"Набор"_s << u"3808"_s;
        QTest::newRow("set and technical")
            << u"\"is_set\":1,\"is_tech_gtin\":1,"_s << code << u"Техническая карточка"_s << u"3808"_s;
        // The two codes disagree on purpose, 3304 against 3808948000, to show that attribute 3959
        // is preferred to the first four digits of 13933.
        QTest::newRow("heading attribute first")
            << QString() << u"{\"attr_id\":\"3959\",\"attr_value\":\"3304\"},"_s + code << u"Единица товара"_s
            << u"3304"_s;
        QTest::newRow("no code") << QString() << QString() << u"Единица товара"_s << QString();
    }
    void exportRowsByFlagsAndCodes()
    {
        QFETCH(QString, flags);
        QFETCH(QString, attrs);
        QFETCH(QString, kind);
        QFETCH(QString, heading);
        // Two list rows with the ids 501 and 502. The answer below brings 501 and the unknown 999,
        // so row 1 is to be filled and row 2 left alone.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->sgNK->setRows(1, {u"1"_s, u"04607777700011"_s, u"Гель"_s, u"Бренд"_s, u"draft"_s, u"Черновик"_s,
                                u"501"_s, u"01.01.2024"_s, u"10:00:00"_s});
        const QStringList other{u"2"_s,     u"04607777700028"_s, u"Спрей"_s,
                                u"Бренд"_s, u"draft"_s,          u"Черновик"_s,
                                u"502"_s,   u"01.01.2024"_s,     u"10:00:00"_s};
        form->sgNK->setRows(2, other);
        // The answer is handed straight to the parser, without a request, which lets each case
        // shape the JSON freely.
        form->ParseRekNK(u"{\"result\":[{\"good_id\":501,"_s + flags +
                         u"\"good_name\":\"Гель\",\"good_status\":\"draft\",\"good_attrs\":["_s + attrs +
                         u"]},{\"good_id\":999,\"good_name\":\"Чужая\",\"good_attrs\":[]}]}"_s);
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(form->sgNK->Cells(15, 1), kind);
        QCOMPARE(form->sgNK->Cells(0, 1), heading);
        // The answer contains no GTIN; the value must be carried over from column 1 of the list
        // row before that row is rewritten.
        QCOMPARE(form->sgNK->Cells(14, 1), u"04607777700011"_s);
        QCOMPARE(form->sgNK->Cells(17, 1), u"501"_s);
        QCOMPARE(form->sgNK->Cells(25, 1), u"Черновик"_s);
        // Row 2 is compared cell by cell with its original: the card 999 must not be put into a
        // row merely because one is free.
        QCOMPARE(form->sgNK->Rows(2).mid(0, 9), other);
        // What follows concerns only the case without a code, where the heading stayed empty.
        if (!heading.isEmpty())
            return;
        // The mode is set by hand, since the parser was called without the button. Cutting the
        // grid to two rows removes the list row, leaving one card for the check.
        form->ModeNK = u"TK"_s;
        form->sgNK->setRowCount(2);
        // A valid ten-digit code is put in, so the refusal can come only from the empty heading in
        // column 0: the check does not derive it from the code.
        form->sgNK->setCells(12, 1, kDisinfectant);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Для маркировки допустимы группы ТН ВЭД 3304 и 3808 \r\nПервая строка с неверной "
                        u"группой 1 ТН ВЭД: \r\nИсправьте ошибки в шаблоне и загрузите его заново"_s});
    }

    // A portion of the export that brings no cards is told once, after the export:
    // how many cards came, and each GTIN that did not under the reason of its portion,
    // in the table's order; the cards that came are in the table and the list file.
    void aFailedPortionIsToldOnce_data()
    {
        // The reason is the status in brackets followed by a text. Messages sent by the catalogue
        // are used when there are some, joined by "; ". Otherwise the text depends on the status
        // and the body: the same HTML gives a server error with 500 and an unreadable answer with
        // 200.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << 403
                                 << QByteArray(R"({"result":{"errors":[{"message":"Чужая карточка"},)"
                                               R"({"message":"Нет доступа"}]}})")
                                 << u"(403) Чужая карточка; Нет доступа"_s;
        QTest::newRow("error page") << 500 << QByteArray("<html>") << u"(500) Внутренняя ошибка сервера"_s;
        QTest::newRow("empty") << 200 << QByteArray()
                               << u"(200) Не удалось получить реквизиты товаров. Попробуйте позже"_s;
        QTest::newRow("no cards")
            << 200 << QByteArray(R"({"result":[]})")
            << u"(200) Не удалось разобрать ответ Национального каталога. Попробуйте позже"_s;
        QTest::newRow("not json")
            << 200 << QByteArray("<html>")
            << u"(200) Не удалось разобрать ответ Национального каталога. Попробуйте позже"_s;
    }
    void aFailedPortionIsToldOnce()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        // 26 listed cards: a portion of 25, of which the catalogue leaves out the third,
        // and a portion of one that fails.
        constexpr int kCards = 26;
        // Pads the number to five digits after a fixed beginning of nine, which makes the 14
        // digits of a GTIN: 3 gives 04607777700003.
        const auto gtinOf = [](int i) { return u"046077777%1"_s.arg(i, 5, 10, QChar(u'0')); };
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(kCards + 1);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        // Collects the cards for the first portion; their ids are 500 plus the row number,
        // matching column 6 of the list.
        json cards = json::array();
        for (int i = 1; i <= kCards; ++i) {
            form->sgNK->setRows(i, {QString::number(i), gtinOf(i), u"Гель"_s, QString(), u"published"_s,
                                    u"Опубликована"_s, QString::number(500 + i)});
            // Leaves out card 3, which the first portion asks for but does not receive, and card
            // 26, which belongs to the second. That leaves 1, 2 and 4 to 25, which is 24 cards.
            if (i != 3 && i < kCards)
                cards.push_back(
                    {{"good_id", 500 + i},
                     {"good_name", "Гель " + std::to_string(i)},
                     {"good_status", "published"},
                     {"good_attrs", json::array({{{"attr_id", 13933}, {"attr_value", "3304990000"}}})}});
        }
        testsupport::FakeResponse failed;
        failed.status = status;
        failed.body = body;
        // Replies are used up in order: the first request, for 25 cards, gets the good answer and
        // the second, for the last card, gets the failed one.
        http->replySequence(u"GET"_s, u"/v3/feed-product"_s,
                            {testsupport::FakeResponse::json(json{{"result", cards}}), failed});

        form->sbRekClick();

        QCOMPARE(requestsTo(u"/v3/feed-product"_s).size(), 2);
        // A single prompt covers both kinds of loss: card 3 under the heading for cards absent
        // from an answer, and card 26 under the reason of its portion. The count is 24 of 26.
        QCOMPARE(prompt->texts(), QStringList{u"Реквизиты получены не для всех карточек: 24 из 26\r\n"
                                              u"Не получены:\r\nНет в ответе каталога:\r\n"_s +
                                              gtinOf(3) + u"\r\n"_s + reason + u":\r\n"_s + gtinOf(kCards)});
        // The form goes over to the working table even though a portion failed, so the cards
        // received can be used.
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Гель 1"_s);
        QCOMPARE(form->sgNK->Cells(14, 25), gtinOf(25));
        // Rows 3 and 26 have no GTIN in column 14: they were not rewritten, and the cards after
        // them did not move up.
        QCOMPARE(form->sgNK->Cells(14, 3), QString());
        QCOMPARE(form->sgNK->Cells(14, kCards), QString());
        QFile list(home->file(u"Gtin_antiseptic_"_s + kInn + u".txt"_s));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QStringList lines = platform::fromCp1251(list.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 24);
        QVERIFY(lines.at(1).startsWith(u"0;"_s + gtinOf(1) + u';'));
        QVERIFY(lines.at(24).startsWith(u"0;"_s + gtinOf(25) + u';'));
    }

    // ---- signing one card

    // The document errors of one card are told one a line, each closed by CR LF; the
    // request goes without a line break.
    void oneCardsDocumentErrorsEndWithCrLf()
    {
        // No document is returned, only two errors, so there is nothing to sign and the last check
        // expects no upload.
        http->reply(
            u"POST"_s, u"/v3/feed-product-document"_s, 200,
            R"({"result":{"xmls":[],"errors":[{"message":"Нет подписанта"},{"message":"Срок истек"}]}})");
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(1, 1, u"04607777700011"_s);
        // The card to sign is the one in the grid's current row, with its GTIN taken from column
        // 1; the row has to be set before the click.
        form->sgNK->setRow(1);
        form->N4Click();
        const auto documents = requestsTo(u"/v3/feed-product-document"_s);
        QCOMPARE(documents.size(), 1);
        // Compared as bytes, so a space or line break added to the JSON would show.
        QCOMPARE(documents.first().body,
                 QByteArray(R"({"gtins":["04607777700011"],"publicationAgreement":true})"));
        QCOMPARE(prompt->texts(),
                 QStringList{u"Ошибки при подписании карточек: \r\nНет подписанта\r\nСрок истек\r\n"_s});
        QVERIFY(catalogue->uploads().isEmpty());
    }

    // ---- the order-table tools in the antiseptic columns

    void orderToolsKeepTheAntisepticColumns()
    {
        // Rows 1 and 2 of the table differ in brand and volume and are still expected to become
        // one. Both switches are therefore turned off before the check.
        form->switches.value(u"cbBrand"_s)->setChecked(false);
        form->switches.value(u"cbVolume"_s)->setChecked(false);
        table(
            {{{0, u" 10 "_s},
              {1, u"Гель для рук "_s},
              {3, u" 250 "_s},
              {4, u" мл "_s},
              {5, u"гель "_s},
              {6, u"антисептик для кожи"_s},
              {8, u"ПО МАССЕ"_s},
              {12, kSkin},
              {18, u"китай"_s}},
             {{0, u"5"_s}, {1, u"Гель для рук"_s}, {2, u"без ТОВАРНОГО знака"_s}, {12, kSkin}, {18, u"CN"_s}},
             {{0, u"7"_s}, {1, u"Спрей"_s}, {2, u" Dettol "_s}, {12, kDisinfectant}, {18, u"англия"_s}}});
        // Merges equal rows and tidies the rest: the counts 10 and 5 of the gel add up to 15, the
        // spray keeps 7, and three cards become two. The total stays 22 before and after, as the
        // prompts say.
        form->sbCheckClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->ColCount(), 25);
        QCOMPARE(column(0), (QStringList{u"15"_s, u"7"_s}));
        QCOMPARE(column(1), (QStringList{u"Гель для рук"_s, u"Спрей"_s}));
        QCOMPARE(column(2), (QStringList{u"Без товарного знака"_s, u"Dettol"_s}));
        // Volume, unit, kind and purpose come from the first gel row, as the second left them
        // empty; they are trimmed and put into capitals.
        QCOMPARE(form->sgNK->Rows(1).mid(3, 4),
                 (QStringList{u"250"_s, u"мл"_s, u"ГЕЛЬ"_s, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s}));
        QCOMPARE(column(8), (QStringList{u"ПО МАССЕ"_s, QString()}));
        QCOMPARE(column(12), (QStringList{kSkin, kDisinfectant}));
        // The kind was empty in the source rows and is filled in as a technical card.
        QCOMPARE(column(15), (QStringList{u"Техническая карточка"_s, u"Техническая карточка"_s}));
        // Country names are turned into two-letter codes whatever their case, "китай" into CN and
        // "англия" into GB; a code already there is kept.
        QCOMPARE(column(18), (QStringList{u"CN"_s, u"GB"_s}));
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Количество кодов в заказе: 22"_s,
                         u"Количество кодов в заказе клиента: 22\r\nКоличество кодов  после  обработки: 22"_s,
                         u"Сохраните таблицу для последующей работы"_s}));

        // Tool "2": the group's card of that name gives its GTIN and id; a card of a
        // code outside the group does not.
        catalogue->setListed({FakeCatalogue::listedGood(u"4600000000017"_s, u"Гель для рук"_s, u"draft"_s,
                                                        {u"draft"_s}, 501, u"3304100000"_s),
                              FakeCatalogue::listedGood(u"4600000000024"_s, u"Спрей"_s, u"draft"_s,
                                                        {u"draft"_s}, 502, u"3808948000"_s)});
        // Works on the table left by the check above, with its cleaned names. The spray is matched
        // and its GTIN of 13 digits appears with a leading zero, at 14. The gel has the same name
        // as a listed card, but the code 3304100000 rules that card out, so its cells stay empty.
        form->cbStatusNK->setCurrentIndex(0);
        form->sbPereborClick();
        QCOMPARE(form->sgNK->Cells(14, 0), u"GTIN"_s);
        QCOMPARE(form->sgNK->Cells(17, 0), u"good_ID"_s);
        QCOMPARE(column(14), (QStringList{QString(), u"04600000000024"_s}));
        QCOMPARE(column(17), (QStringList{QString(), u"502"_s}));
    }

    // ---- workbooks and the country column

    // The working table saved and opened again keeps all 25 columns; a wider sheet is
    // cut to them, its permit dates rewritten.
    void workbooksKeepTheColumns()
    {
        table({skinGel(), disinfectant()});
        const QString cards = home->file(u"cards.xlsx"_s);
        // The dialog's file name has to be queued before each save or open; the same path is
        // queued again below for the opening.
        prompt->expectFile(cards);
        form->sbSaveXlsxClick();
        const QJsonObject book = readBook(cards);
        const QJsonArray rows = book.value(u"sheets"_s).toArray().at(0).toObject().value(u"rows"_s).toArray();
        QCOMPARE(rows.size(), 3);
        QStringList saved;
        // Row 0 of the sheet is the heading, so row 1 is the first card; its cells are read as
        // text to be compared with the grid.
        for (const QJsonValue& v : rows.at(1).toArray())
            saved << v.toString();
        QCOMPARE(saved.mid(0, 24), form->sgNK->Rows(1).mid(0, 24));
        // Copied before the table is cleared, since it is the only record of what the opened file
        // has to restore.
        const QStringList before = form->sgNK->Rows(2);
        form->ClearSgNk();
        prompt->expectFile(cards);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Rows(2).mid(0, 24), before.mid(0, 24));

        const QString wide = home->file(u"wide.xlsx"_s);
        QString error;
        // The wide sheet is written by a script, not by the form, so it can have more columns than
        // the form itself would save.
        testsupport::runPython(u"xlsx/write_antiseptic_table.py"_s, {wide}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->expectFile(wide);
        form->sbOpenXLSXClick();
        // The surplus columns are cut off on opening. The value r1c24 in the last check shows that
        // column 24, the last one kept, still has its own text and has not shifted.
        QCOMPARE(form->sgNK->ColCount(), 25);
        QCOMPARE(column(1), (QStringList{u"Гель"_s, u"Спрей"_s}));
        QCOMPARE(form->sgNK->Cells(20, 1), u"07.10.2024"_s);
        QCOMPARE(form->sgNK->Cells(22, 1), u"08.11.2024"_s);
        QCOMPARE(form->sgNK->Cells(23, 1), u"RU.77.01"_s);
        QCOMPARE(form->sgNK->Cells(24, 1), u"r1c24"_s);
    }

    // "Заполнить" writes the code into column 18; it asks only for more than one card.
    void countryIntoEveryRow()
    {
        table({skinGel()});
        // The entry holds both codes, "(BY|BLR)"; the two-letter one is written to the table,
        // which is also the form that sending accepts.
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"112: БЕЛАРУСЬ (BY|BLR)"_s));
        form->cbContryClick();
        QCOMPARE(column(18), QStringList{u"BY"_s});
        QVERIFY(prompt->texts().isEmpty());
        // The table is refilled with two cards while the country stays chosen, so the next clicks
        // need no new choice.
        table({skinGel(), disinfectant()});
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->cbContryClick();
        // Cancel must leave both rows as they were, including the three-letter BLR; after OK both
        // are overwritten.
        QCOMPARE(column(18), (QStringList{u"RU"_s, u"BLR"_s}));
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbContryClick();
        QCOMPARE(column(18), (QStringList{u"BY"_s, u"BY"_s}));
    }

    // ---- the TN VED picker

    // Twelve nodes; headings, groups and codes not marked are refused; a code goes into
    // the main window's fields with its parent, CR LF and its node as the hint; the
    // tree saved is the one the program carries.
    void picker()
    {
        Tantiseptic_OpisanieFRM picker;
        QStringList picked;
        // Stands in for the main window. Each pick adds two entries, the code and then its hint,
        // so an empty list means nothing was picked.
        picker.mainPick = [&picked](const QString& code, const QString& hint) { picked << code << hint; };
        QCOMPARE(picker.nodes().size(), 12);
        // The picker is not shown at this point, so visibility would be false in any case;
        // isHidden() tells whether the button was hidden explicitly.
        QVERIFY(!picker.SpeedButton2->isHidden());
        // A heading, a code that is not marked and two groups. The colon in the group names spells
        // out the node itself, as opposed to longer codes that begin with the same digits.
        for (const QString& refused : {u"3304:"_s, u"3304100000"_s, u"33049:"_s, u"380894:"_s}) {
            picker.selectNode(nodeIndex(picker, refused));
            picker.TreeView1DblClick();
        }
        QVERIFY(picked.isEmpty());
        picker.selectNode(nodeIndex(picker, kDisinfectant));
        picker.TreeView1DblClick();
        // The hint has two lines, the parent group and then the picked node, both with their
        // descriptions. The list has exactly two entries, so the refused clicks left nothing
        // behind.
        QCOMPARE(picked,
                 (QStringList{kDisinfectant, u"380894: Дезинфицирующие средства\r\n3808948000: Средства "
                                             u"дезинфицирующие прочие (кроме на основе галогенированных "
                                             u"соединений, на основе четвертичных аммониевых солей)"_s}));
        QCOMPARE(picker.nodeTexts().size(), 12);
        const QString saved = home->file(u"tree.txt"_s);
        prompt->expectFile(saved);
        picker.SpeedButton2Click();
        // The saved file must equal the built-in text byte for byte. The checks after it look at
        // the text itself: twelve line ends for twelve nodes, so the last line is closed too, and
        // three tabs in front of a code showing its depth in the tree.
        QCOMPARE(fileBytes(saved), Tantiseptic_OpisanieFRM::treeText());
        QVERIFY(fileBytes(saved).startsWith(QByteArray("3304: ")));
        QCOMPARE(fileBytes(saved).count("\r\n"), 12);
        QVERIFY(fileBytes(saved).contains("\r\n\t\t\t3808948000: "));
        // A fixed size keeps the picture comparable between runs; it is taken after the checks and
        // is not itself checked.
        picker.resize(640, 480);
        testsupport::screenshot(&picker, u"antiseptic_OpisanieFRM.png"_s);
    }
};

// Supplies the program's entry point for this class. The moc output is included below it because a
// class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit, after the
// class.
TEXTORIAN_TEST_MAIN(TestAntisepticSend)
#include "tst_antisepticsend.moc"
