/*
 * Drives a live footwear card form against a fake catalogue and checks three things: what the form
 * sends, what a look-up puts back into the editors, and what the user is told. init() builds the
 * session, the fake service, the form and its hooks anew for every test and cleanup() takes them
 * down, so nothing is carried from one test to the next through the fixture. One-card tests fill
 * the editors with editors() and permits(), and table tests fill the grid with table(); a send
 * method or button handler of the form then runs. Results are read from the requests recorded by
 * http, the feeds held by catalogue, and the texts recorded by prompt.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/shoes_OpisanieFRM.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
// The editor and the table take GTINs of 13 digits, while the catalogue's cards and the look-ups
// below use the same numbers with a leading zero, as 04601234567890 for this one.
const QString kGtin1 = u"4601234567890"_s;
const QString kGtin2 = u"4601234567906"_s;
const QString kKey = u"shoe-key-1"_s;

using Cells = QMap<int, QString>;

// An unreadable file gives an empty string, not an error, so a caller has to rule that out before
// comparing. Trimming drops a line end at the close of the file, which the feed itself does not
// have.
QString golden(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/shoes/feeds/") + name + u".json"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// A unit card of 6404 as the editor writes its row.
Cells unitRow()
{
    // The keys are column numbers. Columns 15 to 20 and those from 22 up are left out here, so
    // table() does not write them unless a test adds them by with(). The quotes in column 4 make
    // the feed escape a value.
    return {{0, u"6404"_s},
            {1, u"Кроссовки Ботекс, текстиль"_s},
            {2, u"Ботекс"_s},
            {3, u"Артикул"_s},
            {4, u"A-\"17\""_s},
            {5, u"КРОССОВКИ"_s},
            {6, u"ЧЕРНЫЙ"_s},
            {7, u"41,5"_s},
            {8, u"Текстиль"_s},
            {9, u"Натуральная кожа"_s},
            {10, u"ЭВА"_s},
            {11, u"6404110000"_s},
            {12, u"CN"_s},
            {13, kGtin1},
            {14, u"Единица товара"_s},
            {21, u"Обувь спортивная"_s}};
}

// The catalogue's card of shoes for kGtin2, with its brand and TN VED code.
json shoesCard()
{
    return json{{"good_id", 2040512},
                {"good_name", "Туфли"},
                {"brand_name", "Ботекс"},
                {"identified_by", json::array({json{{"value", "04601234567906"}, {"type", "gtin"}}})},
                {"good_attrs", json::array({json{{"attr_id", 13933}, {"attr_value", "6403911800"}}})}};
}

// The row is taken by value, so the caller's copy stays as it was. A change to an empty string
// blanks the cell but keeps its key: with(unitRow(), {{13, QString()}}) is a row whose GTIN
// table() writes as blank.
Cells with(Cells row, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

} // namespace

// The footwear form's catalogue documents, its table check and its card lookup,
// against the fake catalogue over loopback: documents byte for byte with golden
// files, and the authorisation of each request as the catalogue received it.
class TestShoesSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_shoes_frm> owner;
    // The hook host.tnvedNodes reads the node texts from this object, so it must exist for as long
    // as the form may call the hook.
    std::unique_ptr<Tshoes_OpisanieFRM> picker;
    // Borrowed from owner, which deletes the form.
    TNC_shoes_frm* form = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    // The waits the form asked for, in milliseconds and in order; init() empties the list.
    QList<int> pauses;

    // Matches by the start of the item's text, so a code is enough to find an item that goes on
    // after it. With no match the selection stays unchanged, and with several the last one wins.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            if (form->cbTnved_G->itemText(i).startsWith(code))
                form->cbTnved_G->setCurrentIndex(i);
    }
    void editors()
    {
        chooseGroup(u"6404"_s);
        form->edTNVED->setEditText(u"6404110000 - обувь спортивная"_s);
        form->acGtinBox->setEditText(kGtin1);
        // oneCardButtonsComposeTheNameFirst() clears this box again before it has the form compose
        // a name.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Кроссовки \"Бег\""_s);
        form->ACcbBrand->setEditText(u"Ботекс"_s);
        form->cbArtikul->setCurrentIndex(1);
        form->edArtikul->setText(u"A-17"_s);
        form->ACcbVid->setEditText(u"КРОССОВКИ"_s);
        form->ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
        form->ACcbSize->setEditText(u"41,5"_s);
        form->edVerch->setEditText(u"Текстиль"_s);
        form->edPodkladka->setEditText(u"Натуральная кожа"_s);
        form->edPodosva->setEditText(u"ЭВА"_s);
        // The two-letter country code stands between the bracket and the bar, here CN. The
        // technical case of cardFeeds() replaces this with a bare name that holds no code.
        form->ACcbCountry->setEditText(u"156: КИТАЙ (CN|CHN)"_s);
        // findText() gives -1 for a text not in the list, which would leave the box with no
        // selection, so the category must be spelled as the form lists it.
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(u"Обувь спортивная"_s));
    }
    // One declaration gets a number and a date while edSS is blanked, so the card has a filled
    // permit and an empty one side by side.
    void permits()
    {
        form->cbNotMandat->setChecked(true);
        form->edSGR->setText(u"RU.77.01"_s);
        form->edDS->setText(u"ЕАЭС N RU Д-CN.01"_s);
        form->tDS->setDate(QDate(2024, 5, 31));
        form->edSS->setText(QString());
        form->edProduser->setText(u"Фабрика"_s);
        form->edKodProd->setText(u"K-9"_s);
    }
    // Grid row 0 holds the titles, so rows[0] lands in grid row 1 and three rows make a RowCount
    // of 4. The width comes from the "TK" layout of the profile, and ModeNK is set to match it.
    // Cells missing from a row's map are not written.
    void table(const QList<Cells>& rows)
    {
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r)
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
    }
    // With no feed sent this is an empty string, so a comparison fails in the test instead of
    // reading the last element of an empty list.
    QString lastFeed() const
    {
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QString() : QString::fromUtf8(feeds.last());
    }
    // Walks from the newest request back and compares the path exactly. Without a match it returns
    // a blank record, on which a check that something is absent can hold by itself; cardFeeds()
    // therefore also checks a header that must have a value.
    testsupport::RecordedRequest last(const QString& path) const
    {
        // Held in a local so that both ends of the loop belong to the same list.
        const auto all = http->requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->path == path)
                return *it;
        return {};
    }

private slots:
    // The order counts: the fake service runs and the catalogue host points at it before the form
    // is built, and the hooks are set before FormShow(), so whatever the form does on showing
    // already meets the fakes.
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        picker = std::make_unique<Tshoes_OpisanieFRM>();
        owner = std::make_unique<TNC_shoes_frm>();
        form = owner.get();
        // The global pointer is set to this form as well; cleanup() puts it back to null so that
        // it does not point at a deleted form.
        NC_shoes_frm = form;
        wireCardHost(*form, [] { return kInn; });
        form->host.tnvedNodes = [this] { return picker->nodeTexts(); };
        // Notes the wait instead of sleeping, so tests can assert pauses of 3000 ms without
        // spending them.
        form->pause = [this](int ms) { pauses << ms; };
        form->FormShow();
        // The one card never carries the participant's key, whatever is set.
        form->ApiKeyGS = kKey;
        // Tests that want the token instead of the key clear form->ApiKeyGS and leave the fake's
        // key as set here.
        catalogue->setApiKey(kKey);
    }
    void cleanup()
    {
        // The form goes first, while the picker its hook reads and the service it talks to still
        // exist. The catalogue goes before http because it was built on it.
        owner.reset();
        picker.reset();
        form = nullptr;
        NC_shoes_frm = nullptr;
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the one-card document

    void cardFeeds_data()
    {
        // "change" picks the extra steps cardFeeds() takes after editors(), with an empty string
        // for none; "name" is the golden file without its extension.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::newRow("a unit card") << QString() << u"card_unit"_s;
        QTest::newRow("an edit of an existing card") << u"existing"_s << u"card_existing"_s;
        QTest::newRow("permit documents, producer and code") << u"permits"_s << u"card_permits"_s;
        QTest::newRow("the reason replaces the documents") << u"reason"_s << u"card_reason"_s;
        QTest::newRow("a technical card without category or country")
            << u"technical"_s << u"card_technical"_s;
    }
    // Calls SaveModerationOne() directly and not through a button, since the buttons compose the
    // card's name before sending and the documents here are compared whole.
    void cardFeeds()
    {
        QFETCH(QString, change);
        QFETCH(QString, name);
        editors();
        if (change == u"existing"_s)
            form->edGoodId->setText(u"2040511"_s);
        // The reason case fills the permits too, because there must be documents in the editors
        // for the reason to replace.
        if (change == u"permits"_s || change == u"reason"_s)
            permits();
        if (change == u"reason"_s) {
            // setChecked() does not emit clicked(), so the handler is called by hand after it.
            form->cbNoSert->setChecked(true);
            form->cbNoSertClick();
            form->edOtkP->setCurrentIndex(2);
        }
        if (change == u"technical"_s) {
            // Index 1 is the technical card. Setting the index from code does not emit
            // activated(), so the selection handler is run explicitly.
            form->cbTovarGtin->setCurrentIndex(1);
            form->cbTovarGtinSelect();
            form->cbKategoriya->setCurrentIndex(-1);
            form->ACcbCountry->setEditText(u"Китай"_s);
        }
        // The existing card goes to moderation and the other cases go as drafts, so both values of
        // the flag pass through the compared documents.
        const int moderation = change == u"existing"_s ? 1 : 0;
        const QString message = form->SaveModerationOne(moderation);
        // init() runs before every data row with a new fake catalogue, so the first feed of each
        // row is feed-1 again.
        QVERIFY2(message.endsWith(u"feed-1"_s), qPrintable(message));
        // Without this a missing golden file and a feed that was never recorded would both be
        // empty and compare equal.
        QVERIFY(!golden(name).isEmpty());
        QCOMPARE(lastFeed(), golden(name));
        const auto r = last(u"/v3/feed"_s);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QVERIFY(r.param(u"apikey"_s).isEmpty());
    }

    // ---- the table document

    // Three rows: a new unit card with both permits (one date that does not exist), an
    // existing card, and a technical card with the reason and a code of nine digits.
    void tableFeedOfThreeRows()
    {
        // Lets the fake take a request that carries the key beside the bearer token, which is how
        // this table is sent.
        catalogue->acceptKeyWithBearer(true);
        // The third row also has a country name where the others have a code, a category the form
        // is not expected to know, and a permit number in column 16 beside the reason in column
        // 23.
        table({with(unitRow(), {{16, u"СГР-1"_s},
                                {17, u"Д-1"_s},
                                {18, u"31.02.2024"_s},
                                {19, u"С-1"_s},
                                {20, u"05.03.2024"_s},
                                {24, u"Да"_s},
                                {25, u"Завод"_s}}),
               with(unitRow(), {{13, kGtin2}, {22, u"2040511"_s}, {1, u"Ботинки \"Зима\""_s}}),
               with(unitRow(), {{11, u"640411000"_s},
                                {12, u"Китай"_s},
                                {13, QString()},
                                {14, u"Техническая карточка"_s},
                                {16, u"СГР-2"_s},
                                {21, u"Нет такой"_s},
                                {23, u"Письмо"_s},
                                {24, u"Да"_s}})});
        // The argument is the moderation flag, 0 for drafts, as for the one card.
        const QString message = form->SaveModerationAll(0);
        QVERIFY2(message.endsWith(u"feed-1"_s), qPrintable(message));
        QCOMPARE(lastFeed(), golden(u"table_three"_s));
        // The table goes with the key and the token both.
        const auto r = last(u"/v3/feed"_s);
        QCOMPARE(r.param(u"apikey"_s), kKey);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // "Отправить все на модерацию": each row's group from its code, the question, the
    // feed, then after 3 s the feed's status, here refused with the catalogue's items.
    void tableToModerationThenItsStatus()
    {
        // With no key set the requests of this test go by the token.
        form->ApiKeyGS.clear();
        // The first row says group 6401 while its code is 6404110000, so the 6404 expected below
        // can come only from the code.
        table({with(unitRow(), {{0, u"6401"_s}}), with(unitRow(), {{13, kGtin2}})});
        catalogue->setFeedStatus(
            u"feed-1"_s,
            json{{"status", "Rejected"},
                 {"error_details",
                  {{"commonError", "Ошибки в карточках"},
                   {"items", json::array({json{{"gtin", "04601234567890"},
                                               {"errors", json::array({json{{"text", "Нет цвета"}}})}}})}}}});
        // One answer is queued, for the question before sending. The messages that follow are read
        // from the record: text 1 tells of the sending and the last one gives the feed's status.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QCOMPARE(form->sgNK->Cells(0, 1), u"6404"_s);
        // Cells() takes the column first. The title in row 0 must survive, so the filling of
        // groups has to start at row 1.
        QCOMPARE(form->sgNK->Cells(0, 0), u"Группа ТН ВЭД"_s);
        QVERIFY(lastFeed().contains(u"\"moderation\":1"_s));
        QCOMPARE(pauses, QList<int>{3000});
        QCOMPARE(prompt->texts().value(1),
                 u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        // The text joins commonError with a line for the rejected item: its GTIN, two spaces and
        // the text of its error.
        QCOMPARE(prompt->lastText(),
                 u"Запрос отклонен по причине: \r\nОшибки в карточках\r\n04601234567890  Нет цвета\r\n"_s);
    }

    // "Заполнить доступными": the free GTINs go to the unit rows that lack one, never
    // to a technical card's row, and never twice.
    void freeGtinsFillUnitRows()
    {
        form->ApiKeyGS.clear();
        table({with(unitRow(), {{13, QString()}}),
               with(unitRow(), {{13, QString()}, {14, u"Техническая карточка"_s}}),
               with(unitRow(), {{13, kGtin2}}), with(unitRow(), {{13, u" "_s}})});
        // The first free number, kGtin2, already stands in row 3 and is passed over. Row 1 takes
        // kGtin1, row 2 is technical and stays blank, and row 4, which holds just a space, counts
        // as lacking one and takes 4601234567913.
        catalogue->setFree({kGtin2, kGtin1, u"4601234567913"_s});
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cells(13, 1), kGtin1);
        QCOMPARE(form->sgNK->Cells(13, 2), QString());
        QCOMPARE(form->sgNK->Cells(13, 4), u"4601234567913"_s);
        // A technical card asks for none.
        http->clearRequests();
        // The requests of the first press were cleared, so an empty list after the second shows
        // that it asked the catalogue for nothing.
        form->cbTovarGtin->setCurrentIndex(1);
        form->sbMyGtinClick();
        QVERIFY(http->requests().isEmpty());
        QVERIFY(!form->acGtinBox->isEnabled());
    }

    // ---- the table check

    void checkRefuses_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<Cells>("change");
        QTest::addColumn<QString>("message");
        // One card above the limit; gtinsInPortions() covers the other side with 500 cards that
        // pass.
        QTest::newRow("501 cards") << 501 << Cells{}
                                   << u"Количество карточек в одном фиде не может превышать 500\r\n"
                                      u"Разделите таблицу на части и попробуйте снова"_s;
        // In the two-row cases the first row is good and the last one bad, so a check that stopped
        // after the first row would be caught.
        QTest::newRow("a kit is no footwear kind")
            << 2 << Cells{{14, u"Комплект"_s}}
            << u"Не для всех товаров в таблице заполнен признак создаваемых карточек\r\nУкажите его в "
               u"колонке \"Признак\" (Единица товара или Техническая карточка)"_s;
        QTest::newRow("a code of eleven characters")
            << 2 << Cells{{11, u"64041100001"_s}}
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s;
    }
    void checkRefuses()
    {
        QFETCH(int, rows);
        QFETCH(Cells, change);
        QFETCH(QString, message);
        QList<Cells> all(rows, unitRow());
        // The change goes into the last row alone. An empty change leaves it as it is, and the 501
        // cards are then refused for their number.
        all.last() = with(all.last(), change);
        table(all);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->lastText(), message);
        // A refused table must not have used up any new GTINs.
        QCOMPARE(catalogue->generateCalls(), 0);
    }

    // 500 cards pass; 250 without GTIN are given theirs in portions of 100, 100 and 50
    // with a pause of 3 s between portions, technical cards none.
    void gtinsInPortions()
    {
        // Indexes 0 to 249 lose their GTIN and are grid rows 1 to 250. Rows 251 to 499 all keep
        // the same kGtin1, which the check lets pass.
        QList<Cells> rows(500, unitRow());
        for (int r = 0; r < 250; ++r)
            rows[r][13] = QString();
        // Grid row 500 lacks a GTIN too but is technical, so the question below names 250 and not
        // 251. Its code has ten characters counting the backslash, so the length check passes it,
        // and the check turns the backslash into a slash.
        rows[499] =
            with(unitRow(), {{13, QString()}, {14, u"Техническая карточка"_s}, {11, u"640\\110000"_s}});
        table(rows);
        catalogue->generateFresh();
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 250?"_s);
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 50}));
        // Three portions make two waits: there is none after the last portion.
        QCOMPARE(pauses, (QList<int>{3000, 3000}));
        // Numbers are handed out in table order across the portions: the first goes to row 1 and
        // the 250th, index 249, to row 250.
        QCOMPARE(form->sgNK->Cells(13, 1), FakeCatalogue::freshGtin(0));
        QCOMPARE(form->sgNK->Cells(13, 250), FakeCatalogue::freshGtin(249));
        QCOMPARE(form->sgNK->Cells(13, 500), QString());
        QCOMPARE(form->sgNK->Cells(11, 500), u"640/110000"_s);
    }

    // ---- the card lookup

    void lookupOwnAndAny_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        // Source 1 asks for the participant's own card at feed-product and source 0 for any card
        // at product. The key is set only for the first, so each path is tested with its own kind
        // of authorisation.
        QTest::newRow("own, with the key") << 1 << kKey << u"/v3/feed-product"_s;
        QTest::newRow("any, with the token") << 0 << QString() << u"/v3/product"_s;
    }
    void lookupOwnAndAny()
    {
        QFETCH(int, source);
        QFETCH(QString, key);
        QFETCH(QString, path);
        form->ApiKeyGS = key;
        // Permit attributes pack the number and the date into one value split by ":::". The first
        // one holds a real date; the second names month 13, so its number must be taken and its
        // date refused.
        json card{
            {"good_id", 2040511},
            {"good_name", "Ботинки"},
            {"brand_name", "Ботекс"},
            {"identified_by", json::array({json{{"value", "04601234567890"}, {"type", "gtin"}}})},
            {"categories", json::array({json{{"cat_name", "Обувь спортивная"}}})},
            {"good_attrs",
             json::array({json{{"attr_id", 13933}, {"attr_value", "6403911800"}},
                          json{{"attr_id", 13914}, {"attr_value", "M-1"}, {"attr_value_type", "Модель"}},
                          json{{"attr_id", 13898}, {"attr_value", "Замша"}},
                          json{{"attr_id", 23557}, {"attr_value", "Д-77:::2024-05-31"}},
                          json{{"attr_id", 23561}, {"attr_value", "С-1:::2024-13-45"}},
                          json{{"attr_id", 2630}, {"attr_value", "Китай"}}})}};
        catalogue->store().add(card);
        QVERIFY(form->GetOneTovarGS1(u"04601234567890"_s, source));
        const auto r = last(path);
        QCOMPARE(r.param(u"apikey"_s), key);
        // Key and token exclude each other here: the header is present exactly when the key is
        // empty.
        QCOMPARE(r.hasHeader("Authorization"), key.isEmpty());
        QCOMPARE(form->edGoodId->text(), u"2040511"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->mmNK->toPlainText(), u"Ботинки"_s);
        QVERIFY(form->edTNVED->currentText().startsWith(u"6403911800"_s));
        // Which kind of article it is comes from attr_value_type, here "Модель", and the value
        // itself goes to edArtikul.
        QCOMPARE(form->cbArtikul->currentIndex(), 0);
        QCOMPARE(form->edArtikul->text(), u"M-1"_s);
        QCOMPARE(form->edVerch->currentText(), u"Замша"_s);
        QCOMPARE(form->edDS->text(), u"Д-77"_s);
        QCOMPARE(form->tDS->date(), QDate(2024, 5, 31));
        QCOMPARE(form->edSS->text(), u"С-1"_s);
        // The impossible date leaves the editor at 1 January 2000 instead of some other day.
        QCOMPARE(form->tSS->date(), QDate(2000, 1, 1));
        // Nothing in this test ticks the box, so the look-up itself does so for a card that brings
        // permits.
        QVERIFY(form->cbNotMandat->isChecked());
        // The card names the country without a code; the look-up must find the list entry that has
        // it, or a later feed would have no code to send.
        QVERIFY(form->ACcbCountry->currentText().contains(u"(CN|"_s));
        QCOMPARE(form->cbKategoriya->currentText(), u"Обувь спортивная"_s);
    }

    // A listed card opened by a double click comes back with its brand, so that the
    // check passes it as it was sent.
    void readBackTakesTheBrand()
    {
        form->ApiKeyGS.clear();
        catalogue->store().add(shoesCard());
        // In the "AL" mode the grid is a card list, with the GTIN in column 1. The row has to be
        // made current first, because the handler is called without one.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, u"04601234567906"_s, u"Туфли"_s});
        form->sgNK->setRow(1);
        form->sgNKDblClick();
        QCOMPARE(form->edGoodId->text(), u"2040512"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Ботекс"_s);
    }

    // A card saved as a draft from the editor, opened again from the card list, comes
    // back with its brand and category (the card as fed names its category by id), and
    // its change goes out as that card's edit.
    void aSentCardReadsBackAndIsChanged()
    {
        // Makes the fake keep the cards it is sent, so that the one sent here can then be listed
        // and read.
        catalogue->keepFeeds();
        editors();
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY(lastFeed().contains(u"\"categories\":[30719]"_s));

        // Moves the category off the value editors() chose, so the text checked after reading
        // comes from the card.
        form->cbKategoriya->setCurrentIndex(0);
        QVERIFY(openListedCard(*form, *prompt, kGtin1));
        QCOMPARE(form->edGoodId->text().isEmpty(), false);
        QCOMPARE(form->ACcbBrand->currentText(), u"Ботекс"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Обувь спортивная"_s);

        form->edArtikul->setText(u"A-18"_s);
        // The record starts anew, so text 0 is the question on changing the card and text 1 the
        // report of the second sending.
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue->feeds().size(), 2);
        // An edit opens with the card's good_id, where a new card opens with its gtin, as
        // aSentCardLeavesTheGtinBoxEmpty() checks.
        QVERIFY2(lastFeed().startsWith(u"[{\"good_id\":"_s + form->edGoodId->text() + u','),
                 qPrintable(lastFeed()));
        QVERIFY2(lastFeed().contains(uR"("attr_value":"A-18")"_s), qPrintable(lastFeed()));
        QVERIFY2(prompt->texts().value(1).startsWith(u"Черновик карточки"_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    void lookupRefusals_data()
    {
        QTest::addColumn<QString>("retryAfter"); // "-": not limited; "none": no header
        QTest::addColumn<QString>("message");    // empty: nothing shown
        QTest::newRow("429 with retry-after among other lines")
            << u"30"_s
            << u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
               u"Следующую карточку получится запросить через 30 сек."_s;
        QTest::newRow("429 without the header says nothing") << u"none"_s << QString();
        QTest::newRow("an unknown GTIN")
            << u"-"_s << u"GTIN 04601234567999 не найден в системе. Попробуйте повторить запрос позже"_s;
    }
    void lookupRefusals()
    {
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        form->ApiKeyGS.clear();
        // "none" is passed on as an empty string, which makes the fake refuse without the header;
        // "-" sets no limit, so the look-up gets as far as not finding the card.
        if (retryAfter != u"-"_s)
            catalogue->limitRate(1, retryAfter == u"none"_s ? QString() : retryAfter);
        if (retryAfter == u"30"_s)
            prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->GetOneTovarGS1(u"04601234567999"_s, 0));
        // The whole record is compared, so a second message or an unexpected one fails the row as
        // well.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // An analogue starts a technical card: the model's id is not kept, so the new card
    // never edits the model.
    void analogueIsANewTechnicalCard()
    {
        catalogue->store().add(
            json{{"good_id", 77},
                 {"good_name", "Туфли"},
                 {"identified_by", json::array({json{{"value", "04601234567890"}, {"type", "gtin"}}})},
                 {"good_attrs", json::array({json{{"attr_id", 13933}, {"attr_value", "6403911800"}}})}},
            false);
        QVERIFY(form->NewTechKart(u"04601234567890"_s));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QVERIFY(form->acGtinBox->currentText().isEmpty());
        QVERIFY(!form->acGtinBox->isEnabled());
        // An id left here would turn the next sending into an edit of card 77.
        QVERIFY(form->edGoodId->text().isEmpty());
    }

    // The one-card buttons compose the card's name before they check and send it, so
    // a name left from earlier editing never goes out.
    void oneCardButtonsComposeTheNameFirst_data()
    {
        QTest::addColumn<int>("moderation");
        QTest::newRow("draft") << 0;
        QTest::newRow("moderation") << 1;
    }
    void oneCardButtonsComposeTheNameFirst()
    {
        QFETCH(int, moderation);
        editors();
        // The name is composed once by UpdateMemo() to serve as the reference and then overwritten
        // with a stale one; the button has to bring the reference back before it sends.
        form->ckbMy->setChecked(false);
        form->UpdateMemo();
        const QString composed = form->mmNK->toPlainText();
        QVERIFY(composed.startsWith(u"Кроссовки"_s));
        form->mmNK->setPlainText(u"Имя прежней карточки"_s);
        if (moderation)
            form->sbModerationOneClick();
        else
            form->sbSaveOneKardClick();
        QCOMPARE(form->mmNK->toPlainText(), composed);
        // The feed is an array of cards. at() throws when an element or a field is missing, so a
        // malformed feed cannot slip through as an empty value.
        const json doc = json::parse(lastFeed().toStdString());
        QCOMPARE(QString::fromStdString(doc.at(0).at("good_name").get<std::string>()), composed);
        QCOMPARE(doc.at(0).at("moderation").get<int>(), moderation);
    }

    // A card sent by one card leaves the GTIN box empty: the next press of the button
    // does not send the same GTIN again as a new card, it asks for a GTIN first.
    void aSentCardLeavesTheGtinBoxEmpty()
    {
        editors();
        // click() goes through the button's connection, unlike a direct call of its handler.
        form->sbModerationOne->click();
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY2(lastFeed().startsWith(u"[{\"gtin\":\""_s + kGtin1 + u'"'), qPrintable(lastFeed()));
        QCOMPARE(form->acGtinBox->currentText(), QString());
        prompt->clearRecord();
        // Declining the new GTIN must end the second press, so the count of feeds below stays at
        // 1.
        prompt->expectAnswer(platform::ModalResult::Cancel); // no new GTIN
        form->sbModerationOne->click();
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"_s +
                             QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s});
    }

    // A listed card whose read fails leaves no card read before it in the editor: the
    // editor is emptied before the look-up, so the card shown is never taken for the
    // one asked for, and its change never goes out as the earlier card's edit.
    void aFailedReadLeavesNoEarlierCard()
    {
        catalogue->store().add(shoesCard());
        // Both cards are in the list, but only the first is also in the store to be read; the
        // second one's read is made to fail with 503.
        catalogue->setListed({FakeCatalogue::listedGood(u"04601234567906"_s, u"Туфли"_s, u"draft"_s,
                                                        {u"draft"_s}, 2040512, u"6403911800"_s),
                              FakeCatalogue::listedGood(u"04601234567913"_s, u"Сапоги"_s, u"draft"_s,
                                                        {u"draft"_s}, 2040513, u"6403911800"_s)});
        catalogue->failCardsOf(u"04601234567913"_s, 503);
        QVERIFY(openListedCard(*form, *prompt, u"04601234567906"_s));
        QCOMPARE(form->edGoodId->text(), u"2040512"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Туфли"_s);
        // True even though the read fails, so the result says that the row was opened and not that
        // the card arrived. The outcome is checked through the message and the editors.
        QVERIFY(openListedCard(*form, *prompt, u"04601234567913"_s));
        QVERIFY2(prompt->lastText().startsWith(u"Ошибка (503)"_s), qPrintable(prompt->lastText()));
        QCOMPARE(form->edGoodId->text(), QString());
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QVERIFY(form->acGtinBox->isEnabled());
        // Asks only that the earlier card's name is gone, not that the box is blank.
        QVERIFY(form->mmNK->toPlainText() != u"Туфли"_s);
        QVERIFY(form->ACcbBrand->currentText() != u"Ботекс"_s);
    }

    // The card list asks no feed status, whatever feed was sent before it.
    void theListAsksNoFeedStatus()
    {
        editors();
        form->sbModerationOne->click();
        QCOMPARE(http->hits(u"GET"_s, u"/v3/feed-status"_s), 1);
        QVERIFY(!form->edFeed->text().isEmpty());
        prompt->clearRecord();
        catalogue->setListed({FakeCatalogue::listedGood(kGtin2, u"Туфли"_s, u"draft"_s, {u"draft"_s}, 2040512,
                                                        u"6403911800"_s)});
        form->sbGetAll->click();
        // The title row and the one listed card.
        QCOMPARE(form->sgNK->RowCount(), 2);
        // Still the single status request made after the moderation above, so building the list
        // added none.
        QCOMPARE(http->hits(u"GET"_s, u"/v3/feed-status"_s), 1);
        QCOMPARE(prompt->texts(), QStringList());
    }

    // The participant's free GTINs refused: the code and the code's text.
    void freeGtinsRefused()
    {
        // Replaces the fake's usual answer for this path. The expected text takes its ending from
        // HttpResultText(), so it follows the form's own wording for the code.
        http->on(u"POST"_s, u"/v3/generate-gtins"_s, [](const testsupport::RecordedRequest&) {
            return testsupport::FakeResponse::json(json::object(), 500);
        });
        form->sbMyGtinClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Ошибка (500) при получении GTIN. "_s + form->HttpResultText(500)});
    }
};

TEXTORIAN_TEST_MAIN(TestShoesSend)
#include "tst_shoessend.moc"
