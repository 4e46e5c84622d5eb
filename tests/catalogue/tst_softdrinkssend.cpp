/*
 * Fills the soft-drinks form's grid with rows and compares what a fake catalogue receives over
 * HTTP with the expected bytes, prompts and grid contents. init builds a new session, HTTP
 * service, catalogue and form for each case, in that order, and cleanup takes them down in
 * reverse. A case lays out rows with table(), then calls SaveModerationAll for the document alone,
 * CheckTabNK for the check alone, or a button handler for the whole path. Three records are read
 * afterwards: the feeds kept by the fake, the texts kept by the prompt fixture, and the waits the
 * form asked for.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "operator/Signing.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Ten digits, the last a valid check digit; the form gets it through the callback passed to
// wireCardHost.
const QString kInn = u"7707083893"_s;
using Cells = QMap<int, QString>;

// A juice as the editor writes its row: a quoted name, a sweetener asked for but not
// chosen, a country and a declaration.
Cells juiceRow()
{
    // Keys are grid columns. Columns 17, 20, 21 and 26 are left out and so stay empty in the grid.
    // Column 17 matters: with "ДА" in column 16 the expected document still carries attribute
    // 23804, with an empty value. The code stands in both columns 1 and 22 because the check looks
    // at each of them. The double space in the name must reach the document unchanged.
    return {{0, u"4600000000017"_s},
            {1, u"2009712001"_s},
            {2, u"Соки и сокосодержащие напитки"_s},
            {3, u"Сок \"Яблоко\",  объем 1 л"_s},
            {4, u"ПЭТ-БУТЫЛКА"_s},
            {5, u"Без товарного знака"_s},
            {6, u"СОК"_s},
            {7, u"л"_s},
            {8, u"1"_s},
            {9, u"БУТЫЛКА"_s},
            {10, u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s},
            {11, u"ЯБЛОКО"_s},
            {12, u"НЕТ"_s},
            {13, u"НЕТ"_s},
            {14, u"НЕТ"_s},
            {15, u"НЕТ"_s},
            {16, u"ДА"_s},
            {18, u"10.5"_s},
            {19, u"яблоки"_s},
            {22, u"2009712001"_s},
            {23, u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s},
            {24, u"Товар"_s},
            {25, u"RU"_s},
            {27, u"ДС-1"_s},
            {28, u"01.02.2024"_s}};
}

// Kvass in a keg, the characteristic in lower case, excise goods, unsweetened.
Cells kegRow()
{
    // Columns 25, 27 and 28 are absent, so no country (2630) and no declaration (23557) is
    // expected for this row. Column 17 names a sweetener although column 16 says "НЕТ": the
    // expected documents leave 23804 out, which shows that column 16 decides and not the presence
    // of a value.
    return {{0, u"4600000000024"_s},
            {1, u"2206005901"_s},
            {2, u"Квас и ферментированные напитки"_s},
            {3, u"Квас хлебный,  объем 30 л"_s},
            {4, u"кег"_s},
            {5, u"Родник"_s},
            {6, u"КВАС"_s},
            {7, u"л"_s},
            {8, u"30"_s},
            {9, u"КЕГ"_s},
            {10, u"СТАЛЬ"_s},
            {11, u"ХЛЕБНЫЙ"_s},
            {12, u"НЕТ"_s},
            {13, u"ДА"_s},
            {14, u"НЕТ"_s},
            {15, u"НЕТ"_s},
            {16, u"НЕТ"_s},
            {17, u"СУКРАЛОЗА"_s},
            {18, u"5"_s},
            {19, u"вода, солод"_s},
            {20, u"сут"_s},
            {21, u"5"_s},
            {22, u"2206005901"_s},
            {23, u"298"_s},
            {24, u"Товар"_s}};
}

// Takes the base row by value, so the caller's row is untouched. A key found in changes replaces
// the cell or adds a missing one. An empty QString blanks a cell but keeps its key, as in {{0,
// QString()}} for a card without a GTIN.
Cells with(Cells row, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

// The attributes every row of these cases shares after the head, in order.
QString attrs(const QString& inner)
{
    // Starts with a comma because the card's head is left open before it, and ends by closing both
    // the attribute array and the card object. The outer array is left to the caller, which adds
    // the closing bracket and line break after the last card.
    return u",\"good_attrs\":["_s + inner + u"]}"_s;
}

} // namespace

// The soft-drinks working table sent to the catalogue: the document byte for byte at
// the fake, the table check with its GTINs, drafts, moderation with its wait, and the
// signing of the waiting cards over the exact documents.
class TestSoftdrinksSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on *http and therefore declared after it: members are destroyed in reverse order, so
    // the form goes first and the HTTP service last, even without cleanup.
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<TNC_softdrinks_frm> form;
    // Milliseconds the form asked to wait, in order. They are recorded instead of slept, so the
    // ten-second wait costs the test nothing.
    QList<int> pauses;

    // Puts rows into the grid as the editor would hold them: titles in row 0, rows[r] in grid row
    // r + 1. It can be called again within one case to replace the table.
    void table(const QList<Cells>& rows)
    {
        // The titles come from the form's own profile, so the column count follows the "TK"
        // layout; ModeNK is set to the same key to keep mode and columns in step.
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r) {
            // The whole row is blanked before its cells are set, so a column missing from the map
            // is empty and does not keep text from an earlier table, as when 501 rows follow 500.
            form->sgNK->setRows(r + 1, QStringList(titles.size()));
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
        }
    }
    QByteArray lastFeed() const
    {
        // QList::last must not be called on an empty list, so no feed gives an empty array, and a
        // comparison then fails in the ordinary way.
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QByteArray() : feeds.last();
    }
    QStringList column(int col) const
    {
        // Skips the title row, so index i of the result is grid row i + 1 and the same card as
        // rows[i] passed to table().
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(col, r);
        return out;
    }

private slots:
    // Qt Test runs this before every test function and again for every data row, so feed numbers,
    // prompts and pauses start afresh each time.
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        // The host is redirected before the form is constructed, so requests made from its
        // constructor onwards go to the local fake.
        home->pointHostAt(u"NationalCatalog"_s, *http);
        form = std::make_unique<TNC_softdrinks_frm>();
        wireCardHost(*form, [] { return kInn; });
        // Replaced before the form is activated, so no real wait can slip in between; the lambda
        // writes to this object, which outlives the form.
        form->pause = [this](int ms) { pauses << ms; };
        // The two window handlers are called directly, since these cases do not show the form on
        // screen.
        form->FormActivate();
        form->FormShow();
    }
    void cleanup()
    {
        // The form goes first, while the fake and the session it works with still exist; the
        // session, started first in init, ends last.
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // Each row's document as the catalogue receives it: the head by the card kind,
    // the attributes in order with their conditions, the one blank of the packaging
    // type and material, the closing line break.
    void documents_data()
    {
        // QFETCH looks columns up by name and checks the type, so names and types here must match
        // those fetched in documents(). The moderation number is both the argument of
        // SaveModerationAll and the value expected in the document.
        QTest::addColumn<QList<Cells>>("rows");
        QTest::addColumn<int>("moderation");
        QTest::addColumn<QString>("expected");
        // Declaration cells "ДС-1" and "01.02.2024" become one value, "ДС-1:::2024-02-01": joined
        // by three colons, with the date turned to year-month-day. Empty columns 20 and 21 leave
        // attribute 23052 out altogether, unlike the empty 23804. Quotes in the name are escaped
        // in both good_name and attribute 2478.
        QTest::newRow("juice")
            << QList<Cells>{juiceRow()} << 0
            << u"[{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"2009712001\","
               u"\"categories\":[30381],\"brand\":\"Без товарного знака\",\"good_name\":"
               u"\"Сок \\\"Яблоко\\\",  объем 1 л\""_s +
                   attrs(u"{\"attr_id\":2478,\"attr_value\":\"Сок \\\"Яблоко\\\",  объем 1 л\"},"
                         u"{\"attr_id\":22999,\"attr_value\":\"ПЭТ-БУТЫЛКА\"},"
                         u"{\"attr_id\":2504,\"attr_value\":\"Без товарного знака\"},"
                         u"{\"attr_id\":15281,\"attr_value\":\"СОК\"},"
                         u"{\"attr_id\":15448,\"attr_value\":\"1\",\"attr_value_type\":\"л\"},"
                         u"{\"attr_id\":2710, \"attr_value\":\"БУТЫЛКА\"},"
                         u"{\"attr_id\":2713, \"attr_value\":\"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)\"},"
                         u"{\"attr_id\":562,\"attr_value\":\"ЯБЛОКО\"},"
                         u"{\"attr_id\":23795,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23798,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":15305,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":15897,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23801,\"attr_value\":\"ДА\"},"
                         u"{\"attr_id\":23804,\"attr_value\":\"\"},"
                         u"{\"attr_id\":23807,\"attr_value\":\"10.5\"},"
                         u"{\"attr_id\":2483,\"attr_value\":\"яблоки\"},"
                         u"{\"attr_id\":13933,\"attr_value\":\"2009712001\"},"
                         u"{\"attr_id\":13796,\"attr_value\":\"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ\"},"
                         u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                         u"{\"attr_id\":23557,\"attr_value\":\"ДС-1:::2024-02-01\"}"_s) +
                   u"]\r\n"_s;
        // Compared with the juice, the category is 30386, the volume goes under 23792 instead of
        // 15448, and column 11 goes under 7 instead of 562. Columns 21 and 20 give 23052 with
        // value "5" and type "сут". The lower-case "кег" is sent as typed.
        QTest::newRow("keg in lower case")
            << QList<Cells>{kegRow()} << 1
            << u"[{\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"2206005901\",\"categories\":["
               u"30386],"
               u"\"brand\":\"Родник\",\"good_name\":\"Квас хлебный,  объем 30 л\""_s +
                   attrs(u"{\"attr_id\":2478,\"attr_value\":\"Квас хлебный,  объем 30 л\"},"
                         u"{\"attr_id\":22999,\"attr_value\":\"кег\"},"
                         u"{\"attr_id\":2504,\"attr_value\":\"Родник\"},"
                         u"{\"attr_id\":15281,\"attr_value\":\"КВАС\"},"
                         u"{\"attr_id\":23792,\"attr_value\":\"30\",\"attr_value_type\":\"л\"},"
                         u"{\"attr_id\":2710, \"attr_value\":\"КЕГ\"},"
                         u"{\"attr_id\":2713, \"attr_value\":\"СТАЛЬ\"},"
                         u"{\"attr_id\":7,\"attr_value\":\"ХЛЕБНЫЙ\"},"
                         u"{\"attr_id\":23795,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23798,\"attr_value\":\"ДА\"},"
                         u"{\"attr_id\":15305,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":15897,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23801,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23807,\"attr_value\":\"5\"},"
                         u"{\"attr_id\":2483,\"attr_value\":\"вода, солод\"},"
                         u"{\"attr_id\":23052,\"attr_value\":\"5\",\"attr_value_type\":\"сут\"},"
                         u"{\"attr_id\":13933,\"attr_value\":\"2206005901\"},"
                         u"{\"attr_id\":13796,\"attr_value\":\"298\"}"_s) +
                   u"]\r\n"_s;
        // No excise mark in the table, a sweet water: the default mark goes.
        const Cells water = with(kegRow(), {{0, u"4600000000031"_s},
                                            {2, u"Вода сладкая"_s},
                                            {4, u"БУТЫЛКА"_s},
                                            {20, QString()},
                                            {21, QString()},
                                            {23, u"  "_s}});
        // Two spaces in column 23 count as no mark, so the form's default text is expected under
        // 13796. Column 2 changes the category to 30383, while the volume stays under 23792 and
        // the flavour under 7, as for the keg.
        QTest::newRow("without an excise mark")
            << QList<Cells>{water} << 0
            << u"[{\"gtin\":\"4600000000031\",\"moderation\":0,\"tnved\":\"2206005901\",\"categories\":["
               u"30383],"
               u"\"brand\":\"Родник\",\"good_name\":\"Квас хлебный,  объем 30 л\""_s +
                   attrs(u"{\"attr_id\":2478,\"attr_value\":\"Квас хлебный,  объем 30 л\"},"
                         u"{\"attr_id\":22999,\"attr_value\":\"БУТЫЛКА\"},"
                         u"{\"attr_id\":2504,\"attr_value\":\"Родник\"},"
                         u"{\"attr_id\":15281,\"attr_value\":\"КВАС\"},"
                         u"{\"attr_id\":23792,\"attr_value\":\"30\",\"attr_value_type\":\"л\"},"
                         u"{\"attr_id\":2710, \"attr_value\":\"КЕГ\"},"
                         u"{\"attr_id\":2713, \"attr_value\":\"СТАЛЬ\"},"
                         u"{\"attr_id\":7,\"attr_value\":\"ХЛЕБНЫЙ\"},"
                         u"{\"attr_id\":23795,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23798,\"attr_value\":\"ДА\"},"
                         u"{\"attr_id\":15305,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":15897,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23801,\"attr_value\":\"НЕТ\"},"
                         u"{\"attr_id\":23807,\"attr_value\":\"5\"},"
                         u"{\"attr_id\":2483,\"attr_value\":\"вода, солод\"},"
                         u"{\"attr_id\":13933,\"attr_value\":\"2206005901\"},"
                         u"{\"attr_id\":13796,\"attr_value\":\"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ\"}"_s) +
                   u"]\r\n"_s;
        // A set and a technical card: no categories, and no GTIN for the latter.
        const Cells set = with(kegRow(), {{0, u"4600000000048"_s}, {4, u"БУТЫЛКА"_s}, {24, u"Набор"_s}});
        // The row does hold a GTIN, 4600000000055, so its absence from the expected document shows
        // that the form drops it for this kind of card and does not merely skip an empty cell.
        const Cells tech =
            with(kegRow(), {{0, u"4600000000055"_s}, {4, u"БУТЫЛКА"_s}, {24, u"Тех. карточка"_s}});
        // Shared by both cards, which differ in columns 0 and 24 alone. Columns 20 and 21 still
        // hold "сут" and "5" from the keg row, yet 23052 is not expected: filled cells are not
        // enough for that attribute once columns 4 and 24 have changed.
        const QString common = u"{\"attr_id\":2478,\"attr_value\":\"Квас хлебный,  объем 30 л\"},"
                               u"{\"attr_id\":22999,\"attr_value\":\"БУТЫЛКА\"},"
                               u"{\"attr_id\":2504,\"attr_value\":\"Родник\"},"
                               u"{\"attr_id\":15281,\"attr_value\":\"КВАС\"},"
                               u"{\"attr_id\":23792,\"attr_value\":\"30\",\"attr_value_type\":\"л\"},"
                               u"{\"attr_id\":2710, \"attr_value\":\"КЕГ\"},"
                               u"{\"attr_id\":2713, \"attr_value\":\"СТАЛЬ\"},"
                               u"{\"attr_id\":7,\"attr_value\":\"ХЛЕБНЫЙ\"},"
                               u"{\"attr_id\":23795,\"attr_value\":\"НЕТ\"},"
                               u"{\"attr_id\":23798,\"attr_value\":\"ДА\"},"
                               u"{\"attr_id\":15305,\"attr_value\":\"НЕТ\"},"
                               u"{\"attr_id\":15897,\"attr_value\":\"НЕТ\"},"
                               u"{\"attr_id\":23801,\"attr_value\":\"НЕТ\"},"
                               u"{\"attr_id\":23807,\"attr_value\":\"5\"},"
                               u"{\"attr_id\":2483,\"attr_value\":\"вода, солод\"},"
                               u"{\"attr_id\":13933,\"attr_value\":\"2206005901\"},"
                               u"{\"attr_id\":13796,\"attr_value\":\"298\"}"_s;
        // Two rows make one array, with a single comma between the card objects and one closing
        // bracket. The flag comes first in each head: is_set with the GTIN kept, is_tech_gtin
        // without one.
        QTest::newRow("set and technical card")
            << QList<Cells>{set, tech} << 0
            << u"[{\"is_set\":1,\"gtin\":\"4600000000048\",\"moderation\":0,\"tnved\":\"2206005901\","
               u"\"brand\":\"Родник\",\"good_name\":\"Квас хлебный,  объем 30 л\""_s +
                   attrs(common) +
                   u",{\"is_tech_gtin\":1,\"moderation\":0,\"tnved\":\"2206005901\",\"brand\":\"Родник\","
                   u"\"good_name\":\"Квас хлебный,  объем 30 л\""_s +
                   attrs(common) + u"]\r\n"_s;
    }
    void documents()
    {
        QFETCH(QList<Cells>, rows);
        QFETCH(int, moderation);
        QFETCH(QString, expected);
        table(rows);
        // Called directly, past the button's check and question, so the document shows the cells
        // as table() set them and no answer has to be queued.
        const QString message = form->SaveModerationAll(moderation);
        // Compared as bytes, so key order, the blank after the comma in 2710 and 2713, and the
        // final line break all count. A comparison of parsed JSON would miss such differences.
        QCOMPARE(lastFeed(), expected.toUtf8());
        // Guards the expected text itself: json::accept tests the syntax without throwing, and the
        // extra blanks and the trailing line break are legal JSON whitespace.
        QVERIFY(json::accept(lastFeed().toStdString()));
        // The wording follows the moderation argument. The id is feed-1 in every data row because
        // each one gets a new fake.
        QCOMPARE(message,
                 (moderation ? u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id "_s
                             : u"Черновики карточек товаров успешно созданы. Присвоен feed_id "_s) +
                     u"feed-1"_s);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
    }

    // A declaration date that is none: nothing is sent and the date is told.
    void aBadPermitDateSendsNothing()
    {
        // The text has the right shape, but February has no 31st day, so a check of the pattern
        // alone would let it through.
        table({with(juiceRow(), {{28, u"31.02.2024"_s}})});
        // Failure comes back through the same return value as the success message, so a caller has
        // to tell them apart by the text; hence the separate looks at the feeds and at the feed
        // field.
        QCOMPARE(form->SaveModerationAll(0), u"'31.02.2024' - недопустимая дата"_s);
        QVERIFY(catalogue->feeds().isEmpty());
        QVERIFY(form->edFeed->text().isEmpty());
    }

    // The check stops at its first broken rule, says which, and sends nothing.
    void tableCheckRefuses_data()
    {
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("message");
        // Nine characters in column 22 while column 1 keeps its ten; the next row does the
        // reverse, so both code columns are shown to be checked with the same message.
        QTest::newRow("nine-character code") << Cells{{22, u"200971200"_s}}
                                             << u"Не все строки в таблице содержат корректный ТН ВЭД\r\n"
                                                u"Устраните ошибки и попробуйте снова"_s;
        QTest::newRow("no first code") << Cells{{1, QString()}}
                                       << u"Не все строки в таблице содержат корректный ТН ВЭД\r\n"
                                          u"Устраните ошибки и попробуйте снова"_s;
        // A single space counts as no volume, just as an empty unit does in the next row, and both
        // lead to one message.
        QTest::newRow("no volume") << Cells{{8, u" "_s}}
                                   << u"Не во всех строках указан объем или единица его измерения (первая "
                                      u"строка=2)\r\nУстраните ошибки и попробуйте снова"_s;
        QTest::newRow("no unit") << Cells{{7, QString()}}
                                 << u"Не во всех строках указан объем или единица его измерения (первая "
                                    u"строка=2)\r\nУстраните ошибки и попробуйте снова"_s;
    }
    void tableCheckRefuses()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, message);
        // The faulty card is placed second after a good one. The "2" in the message therefore
        // counts cards from 1 without the title row, and shows that the check goes past the first
        // row.
        table({kegRow(), with(juiceRow(), changes)});
        form->sbAllModerationClick();
        // One text in the record means the check ended the sending before the question about
        // moderation was put.
        QCOMPARE(prompt->texts(), QStringList{message});
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // 500 cards go in one document; 501 are refused before anything else.
    void aPacketHoldsAtMost500Cards()
    {
        // The rows are identical, GTIN included, so this also shows that the check accepts
        // repeated GTINs.
        table(QList<Cells>(500, juiceRow()));
        QVERIFY(form->CheckTabNK());
        QVERIFY(prompt->texts().isEmpty());
        table(QList<Cells>(501, juiceRow()));
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Количество карточек в одном пакете не может превышать 500\r\n"
                                              u"Разделите таблицу на части и попробуйте снова"_s});
    }

    // A volume and carbohydrates typed with a comma go with a point; a backslash
    // anywhere, the titles too, becomes a slash.
    void theCheckNormalisesTheTable()
    {
        table({with(juiceRow(), {{8, u"0,5"_s}, {18, u"1,25"_s}, {19, u"вода\\сок"_s}})});
        // Row 0 holds the titles, so this puts a backslash into a title cell, outside the card
        // rows.
        form->sgNK->setCells(19, 0, u"Состав\\"_s);
        // The check rewrites the grid in place, and SaveModerationAll later reads that grid. This
        // order is what carries "0.5" into the document; without the check "0,5" would be sent.
        QVERIFY(form->CheckTabNK());
        QCOMPARE(form->sgNK->Cells(8, 1), u"0.5"_s);
        QCOMPARE(form->sgNK->Cells(18, 1), u"1.25"_s);
        QCOMPARE(form->sgNK->Cells(19, 1), u"вода/сок"_s);
        QCOMPARE(form->sgNK->Cells(19, 0), u"Состав/"_s);
        QVERIFY(form->SaveModerationAll(0).endsWith(u"feed-1"_s));
        QVERIFY(lastFeed().contains("{\"attr_id\":15448,\"attr_value\":\"0.5\",\"attr_value_type\":\"л\"}"));
        QVERIFY(lastFeed().contains(u"{\"attr_id\":2483,\"attr_value\":\"вода/сок\"}"_s.toUtf8()));
    }

    // Unit rows without a GTIN get new ones, at most 100 a check: the rest on the
    // next sending, the ones already placed kept. Sets and technical cards get none.
    void missingGtinsAtMost100ACheck()
    {
        // Makes the fake hand out numbered GTINs, so freshGtin(n) tells which one a row should
        // have received.
        catalogue->generateFresh();
        QList<Cells> rows(101, with(juiceRow(), {{0, QString()}}));
        // Inserted in the middle: juices 0 to 49 keep their places and juices 50 to 100 move to 51
        // to 101. The technical card has no GTIN either but is not counted, so the question says
        // 101 and not 102.
        rows.insert(50, with(kegRow(), {{0, QString()}, {24, u"Тех. карточка"_s}}));
        table(rows);
        prompt->expectAnswer(platform::ModalResult::OK);
        // False although 100 GTINs were placed: one unit card is still without, so a sending would
        // stop here.
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), (QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\n"
                                               u"Сгенерировать новые для отсутствующих 101?"_s,
                                               u"В одном запросе нельзя сгенерировать больше 100 ГТИН\r\n"
                                               u"Повторяйте отправку до полного заполнения таблицы"_s}));
        QCOMPARE(catalogue->generateQuantities(), QList<int>{100});
        QStringList gtins = column(0);
        // With the card at 50 passed over, the 51st new GTIN, freshGtin(50), lands at index 51.
        // The hundredth lands at index 100, which leaves index 101 empty.
        QCOMPARE(gtins.at(0), FakeCatalogue::freshGtin(0));
        QCOMPARE(gtins.at(51), FakeCatalogue::freshGtin(50));
        QCOMPARE(gtins.at(50), QString());
        QCOMPARE(gtins.at(101), QString());
        // The title cell is intact, so filling begins below the title row.
        QCOMPARE(form->sgNK->Cells(0, 0), u"ГТИН"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\n"
                                              u"Сгенерировать новые для отсутствующих 1?"_s});
        // The record runs over both checks: the second asks for the one still missing and not for
        // another hundred, and row 101 then gets freshGtin(100).
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 1}));
        gtins = column(0);
        QCOMPARE(gtins.at(101), FakeCatalogue::freshGtin(100));
        QCOMPARE(gtins.at(50), QString());
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // Declining the generation stops the check; a catalogue that gives no GTIN is told,
    // and the check still passes to the question before the sending.
    void generationDeclinedOrRefused()
    {
        table({with(juiceRow(), {{0, QString()}}), kegRow()});
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(catalogue->generateCalls(), 0);
        prompt->clearRecord();
        // The fake now returns no GTIN but a refusal text, which the form shows with a line of its
        // own added.
        catalogue->setDrafts({}, u"Генерация GTIN доступна только для членов GS1 RUS"_s);
        // Answers are used in the order queued: OK to the generation, Cancel to the question
        // before sending. That the second question appears at all proves the check passed, and
        // Cancel keeps the feed list empty.
        prompt->expectAnswer(platform::ModalResult::OK);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbAllModerationClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\n"
                              u"Сгенерировать новые для отсутствующих 1?"_s,
                              u"Генерация GTIN доступна только для членов GS1 RUS\r\n"
                              u"Вы можете использовать ГТИН зарубежных производителей"_s,
                              u"Вы действительно хотите отправить все карточки на модерацию?"_s}));
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // To moderation: the check, the question, the document, its message, then the
    // feed's status after ten seconds.
    void allToModerationThenTheFeedStatus()
    {
        table({juiceRow(), kegRow()});
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY(lastFeed().startsWith("[{\"gtin\":\"4600000000017\",\"moderation\":1,"));
        // One wait of 10000 ms, asked for between the sending and the status request; drafts use
        // 5000.
        QCOMPARE(pauses, QList<int>{10000});
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(1), u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(texts.at(2), u"Статус фида: На модерации"_s);
        // The TN VED columns stay as they were.
        QCOMPARE(column(1), (QStringList{u"2009712001"_s, u"2206005901"_s}));
    }

    // "Сохранить все в черновиках" sends the table as it stands, without the check or
    // a question, then shows the feed's status after five seconds.
    void draftsGoUnchecked()
    {
        // Both cells would trip or be changed by the check: an empty GTIN would bring up the
        // generation question and "0,5" would become "0.5". Finding them unchanged in the document
        // shows the check was skipped.
        table({with(juiceRow(), {{0, QString()}, {8, u"0,5"_s}})});
        form->sbDraftAllClick();
        QCOMPARE(catalogue->generateCalls(), 0);
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY(lastFeed().startsWith("[{\"gtin\":\"\",\"moderation\":0,"));
        QVERIFY(lastFeed().contains("\"attr_value\":\"0,5\""));
        QCOMPARE(pauses, QList<int>{5000});
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s,
                              u"Статус фида: На модерации"_s}));
    }

    // The waiting cards are signed ten at a time over the documents exactly as the
    // catalogue handed them out; each upload's answer goes to the results.
    void waitingCardsSignedInPackets()
    {
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        // The thumbprint is captured by value because the form, and this callback with it, lives
        // on until cleanup, after the local signer is gone.
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        // Twenty-three cards make packets of 10, 10 and 3, which covers full packets and a short
        // last one.
        std::vector<json> goods = FakeCatalogue::waitingGoods(23);
        for (json& g : goods)
            g["tnved"] = "2009712001";
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 24);
        // Drops whatever the listing may have prompted, so the comparison below sees the signing
        // message alone.
        prompt->clearRecord();
        form->sbSignAllClick();
        QCOMPARE(catalogue->uploads().size(), 3);
        // The fake checks each signature against the document it handed out, so a document changed
        // on the way to signing would show up as refused.
        QCOMPARE(catalogue->signaturesVerified(), 23);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        QCOMPARE(prompt->texts(), QStringList{u"Все карточки успешно подписаны"_s});
        const QStringList results = form->mmErr->toPlainText().split(u'\n');
        QCOMPARE(results.size(), 3);
        // The third packet holds what is left after two tens, the cards numbered 20 to 22 counting
        // from 0, and its result line names those three.
        QCOMPARE(results.at(2),
                 u"Карточки \"100020\",\"100021\",\"100022\" успешно подписаны и опубликованы"_s);
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included here, after the class
// definition.
TEXTORIAN_TEST_MAIN(TestSoftdrinksSend)
#include "tst_softdrinkssend.moc"
