/*
 * Drives the fur card form against a fake catalogue served over loopback and checks both
 * directions: what the form sends and what it shows after reading a card. Each send test fills the
 * editors or the working table through the helpers, calls the form's own send method, then
 * compares the last recorded feed with a golden file or parses it. The read tests put a JSON card
 * in the fake's store, look it up by GTIN and inspect the editors. Before each test and data row
 * init builds a new service, catalogue and form, so feed numbering and recorded requests start
 * afresh. Prompts are answered and recorded by the fixture, and an expected answer has to be
 * queued before the call that asks.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/furslp/NC_furslp_frm.h"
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
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
// The GTINs have to differ from each other, because adding a second card with a GTIN already in
// the table is refused, and the set tests use one for the set and the other two for its members.
const QString kGtin1 = u"4601234567890"_s;
const QString kGtin2 = u"4601234567906"_s;
const QString kGtin3 = u"4601234567913"_s;
const QString kKey = u"fur-key-1"_s;
const QString kBrand = u"Мехторг"_s;
const QString kCategory = u"Одежда и принадлежности из натурального меха"_s;

using Cells = QMap<int, QString>;

// Gives an empty string when the file cannot be opened, so a caller has to rule that out before
// comparing. Trimming drops the newline an editor leaves at the end of the file; everything inside
// the document still counts byte for byte.
QString golden(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/furslp/feeds/") + name + u".json"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// A unit card as the editor writes its row, without the optional page.
Cells unitRow()
{
    // Keys are column numbers of the working table. Column 11 holds the ten-digit code and column
    // 0 its four-digit heading, 4303109010 and 4303. Columns 18 and up are absent, so a test that
    // needs grounds, documents or a card number adds them through with().
    return {{0, u"4303"_s},        {1, u"Шуба женская, норка"_s},
            {2, kBrand},           {3, u"Артикул"_s},
            {4, u"A-1"_s},         {5, u"ШУБА"_s},
            {6, u"ЧЕРНЫЙ"_s},      {7, u"ЖЕНСКИЙ"_s},
            {8, u"РОССИЯ"_s},      {9, u"48"_s},
            {10, u"Норка 100%"_s}, {11, u"4303109010"_s},
            {12, u"НОРКА"_s},      {13, u"НЕТ"_s},
            {14, kGtin1},          {15, u"Единица товара"_s},
            {16, u"RU"_s},         {17, kCategory}};
}

// The row is taken by value, so the caller's row stays as it was. A column already present is
// overwritten and a new one is added: with(unitRow(), {{4, "B"}, {29, "7"}}) changes the article
// and gains column 29.
Cells with(Cells row, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

// The alias json keeps keys in insertion order and compares them in that order, so attr_id has to
// come first for an expected value to equal a sent one. Without a type the key is left out
// altogether, not written empty.
json attr(int id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", id}, {"attr_value", value}};
    if (type)
        a["attr_value_type"] = type;
    return a;
}

json gtinOf(const QString& gtin)
{
    return json::array({json{{"value", gtin.toStdString()}, {"type", "gtin"}}});
}

} // namespace

// The fur form's catalogue documents against the fake catalogue over loopback, byte
// for byte with golden files, the authorisation each request carried, and the cards
// read back into the editors.
class TestFurslpSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_furslp_frm> owner;
    // A plain pointer to what owner holds. It has to be set again whenever owner is replaced,
    // together with the global NC_furslp_frm.
    TNC_furslp_frm* form = nullptr;
    // Declared before the catalogue that is built on it, so even without cleanup the members would
    // be destroyed in the right order, catalogue first.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    // Milliseconds the form asked to wait, in order. Nothing really sleeps, so tests can check the
    // waits without spending them.
    QList<int> pauses;

    // Fills the one-card editors with the values unitRow() lists, apart from the typed name and
    // the ticked cbOkras box. Indexes stand for list entries: cbArtikul 1 is "Артикул", cbPol 0 is
    // "ЖЕНСКИЙ" and cbKategoriya 0 is kCategory. A changed order in those lists breaks the feeds
    // as well as the row comparison.
    void editors()
    {
        form->cbTnved_G->setCurrentIndex(0);
        form->edTNVED->setEditText(u"4303109010: Предметы одежды из норки"_s);
        form->edTNVEDChangeFur();
        form->acGtinBox->setEditText(kGtin1);
        // With this box ticked the name typed into mmNK is used. Unticked, the form composes the
        // name from the other editors, as cardAddedThenSentAsARow shows.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Шуба \"Зима\""_s);
        form->ACcbBrand->setEditText(kBrand);
        form->cbArtikul->setCurrentIndex(1);
        form->edArtikul->setText(u"A-1"_s);
        form->ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
        form->cbPol->setCurrentIndex(0);
        form->acCbSizeType->setEditText(u"РОССИЯ"_s);
        form->ACcbSize->setEditText(u"48"_s);
        form->mmSostav->setPlainText(u"Норка 100%"_s);
        form->cbOkras->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->cbKategoriya->setCurrentIndex(0);
    }
    // Ticks the optional page and fills it. The declaration's number and date travel as one value,
    // here "Д-1:::2024-05-31", which aReadBackCardSendsTheAttachFlagItShows checks.
    void optional()
    {
        form->cbNotMandat->setChecked(true);
        form->edDS->setText(u"Д-1"_s);
        form->tDS->setDate(QDate(2024, 5, 31));
        form->edSS->setText(u"С-1"_s);
        form->tSS->setDate(QDate(2023, 1, 2));
        form->edProduser->setText(u"Фабрика"_s);
        form->edImporter->setText(u"Импорт"_s);
        form->edKodProd->setText(u"K-9"_s);
        form->edNameProd->setText(u"Шуба на складе"_s);
        // The age is looked up by its text. If the list lacked it, findText would give -1 and the
        // box would be left with no choice.
        form->cbAge->setCurrentIndex(form->cbAge->findText(u"ВЗРОСЛЫЙ"_s));
    }
    // Runs after editors() and turns the unit card into a set, overwriting GTIN, name and code.
    // With members the set is listed line by line in sgNabor; otherwise it is described in words
    // with a total quantity.
    void setEditor(bool members)
    {
        form->cbTovarGtin->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, the signal of a user's choice, so the selection
        // handler is called by hand.
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(kGtin2);
        form->mmNK->setPlainText(u"Набор шуб"_s);
        form->ACcbBrand->setEditText(kBrand);
        form->edTNVED->setEditText(u"4303109080: Предметы одежды из натурального меха"_s);
        if (members) {
            // One heading row and two member rows. Cells are addressed column first, then row: (0,
            // 1) is the first member's GTIN and (1, 1) its quantity.
            form->sgNabor->setRowCount(3);
            form->sgNabor->setCells(0, 1, kGtin1);
            form->sgNabor->setCells(1, 1, u"2"_s);
            form->sgNabor->setCells(0, 2, kGtin3);
            form->sgNabor->setCells(1, 2, u"1"_s);
        } else {
            form->mmSostavNabor->setPlainText(u"Шуба (1 шт.); Шапка (1 шт.)"_s);
            // The blanks around the number are deliberate input, and the golden file
            // card_set_described fixes what is sent for them.
            form->edKolNabor->setText(u" 2 "_s);
        }
    }
    // Loads cards straight into the working table, past the editors. Columns and titles come from
    // the form's own TK layout, so column numbers in the tests mean what they mean to the form.
    // Row 0 is the heading, which puts card r in grid row r + 1; for 500 cards the last one is in
    // row 500.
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
    // Returns an empty string when nothing was sent, the same value golden() gives for a file it
    // cannot open.
    QString lastFeed() const
    {
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QString() : QString::fromUtf8(feeds.last());
    }
    // Walks the requests from the newest back, so lookups or other calls made around the one of
    // interest do not matter. When no request had that path a default-made record comes back.
    testsupport::RecordedRequest last(const QString& path) const
    {
        const auto all = http->requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->path == path)
                return *it;
        return {};
    }

private slots:
    // The service and catalogue exist and the host is redirected before the form is built and
    // shown, so a request the form makes while opening already goes to loopback.
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        owner = std::make_unique<TNC_furslp_frm>();
        form = owner.get();
        NC_furslp_frm = form;
        wireCardHost(*form, [] { return kInn; });
        // The replacement notes the wait and returns at once; otherwise gtinsInPortions would
        // spend ten seconds on its two pauses.
        form->pause = [this](int ms) { pauses << ms; };
        form->FormShow();
        // The one card never carries the participant's key, whatever is set.
        form->ApiKeyGS = kKey;
        catalogue->setApiKey(kKey);
    }
    // Takes things down in the reverse of init: the form goes while the services it talks to still
    // exist, both pointers to it are cleared, then the catalogue goes before the service it was
    // built on.
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_furslp_frm = nullptr;
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the one-card document

    void cardFeeds_data()
    {
        // The first column picks the extra edits cardFeeds makes and the second names the golden
        // file. An empty change sends what editors() filled.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::newRow("a unit card") << QString() << u"card_unit"_s;
        QTest::newRow("an edit of an existing card") << u"existing"_s << u"card_existing"_s;
        QTest::newRow("permit documents, participants and age") << u"permits"_s << u"card_permits"_s;
        QTest::newRow("the grounds replace the documents") << u"reason"_s << u"card_reason"_s;
        QTest::newRow("a set with its members") << u"set"_s << u"card_set"_s;
        QTest::newRow("a set described in words") << u"described"_s << u"card_set_described"_s;
    }
    void cardFeeds()
    {
        QFETCH(QString, change);
        QFETCH(QString, name);
        editors();
        // A filled card number makes the document an edit of that card instead of a new one.
        if (change == u"existing"_s)
            form->edGoodId->setText(u"2040511"_s);
        if (change == u"permits"_s || change == u"reason"_s)
            optional();
        // The documents were filled by optional() just before, so this case shows the grounds
        // taking their place and not merely an empty page. setChecked does not emit clicked, which
        // is why the click handler is called by hand.
        if (change == u"reason"_s) {
            form->cbNoSert->setChecked(true);
            form->cbNoSertClick();
            form->edOtkP->setEditText(u"Письмо \"№ 1\""_s);
        }
        if (change == u"set"_s || change == u"described"_s)
            setEditor(change == u"set"_s);
        // Only the edit of an existing card is sent with 1; every other case passes 0, so both
        // argument values are covered.
        const int moderation = change == u"existing"_s ? 1 : 0;
        const QString message = form->SaveModerationOne(moderation);
        QVERIFY2(message.endsWith(u"feed-1"_s), qPrintable(message));
        // Without this check a missing golden file and an unsent feed would both be empty strings
        // and compare equal.
        QVERIFY(!golden(name).isEmpty());
        QCOMPARE(lastFeed(), golden(name));
        const auto r = last(u"/v3/feed"_s);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QVERIFY(r.param(u"apikey"_s).isEmpty());
    }

    // The editor driven as the user does: a code picked brings its fur kind and the
    // kind "ШУБА", the card is added to the table, and the row is sent.
    void cardAddedThenSentAsARow()
    {
        // An empty participant's key, so the table sent at the end is not bound to it.
        // tableOfCards covers sending with the key.
        form->ApiKeyGS.clear();
        editors();
        form->ckbMy->setChecked(false);
        form->cbOkras->setChecked(false);
        // editors() has already picked a code and with it both kinds. Emptying the boxes here
        // proves that the values checked next come from the new code.
        form->ACcbVid->setEditText(QString());
        form->cbVidTovar->setCurrentIndex(-1);
        form->edTNVED->setEditText(u"4303109030: Предметы одежды из песца или лисицы"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ПЕСЕЦ"_s);
        QCOMPARE(form->cbVidTovar->currentText(), u"ШУБА"_s);
        // Going from one code to another replaces the fur kind set by the first, "ПЕСЕЦ" by
        // "НОРКА", while the kind of product stays "ШУБА".
        form->edTNVED->setEditText(u"4303109010: Предметы одежды из норки"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"НОРКА"_s);
        QCOMPARE(form->cbVidTovar->currentText(), u"ШУБА"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 31);
        // ckbMy was unticked, so column 1 holds the composed name and not the text of mmNK. Column
        // 13 is "НЕТ" because cbOkras was unticked as well.
        const Cells expected =
            with(unitRow(), {{1, u"Шуба женская Мехторг, цвет черный, размер 48, артикул A-1"_s}});
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(form->sgNK->Cells(it.key(), 1), it.value());
        // The optional page was not ticked, so its flag column stays empty; tableOfCards has "ДА"
        // there.
        QCOMPARE(form->sgNK->Cells(19, 1), QString());
        // A second card of the same GTIN is refused.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        // Still the heading and one card, so the refused card left no row behind.
        QCOMPARE(form->sgNK->RowCount(), 2);
        QVERIFY(form->SaveModerationAll(0).endsWith(u"feed-1"_s));
        const json sent = json::parse(lastFeed().toStdString());
        QCOMPARE(sent.size(), size_t(1));
        // The index depends on the order in which the form writes attributes: an attribute added
        // before the seventh place shifts it and this line has to follow.
        QCOMPARE(sent[0]["good_attrs"][6], attr(15663, "НЕТ"));
    }

    // ---- the table document

    void tableOfCards()
    {
        // Five cards, each off the plain row in its own way: quotes in the article, a blank size
        // type and optional documents; a known card number in column 29; a kit with the country
        // spelt out; a technical card without GTIN but with grounds in column 18; and a set. The
        // date 31.02.2024 does not exist while 05.03.2024 does, so the golden file fixes the
        // outcome for both.
        table({with(unitRow(), {{4, u"A-\"1\""_s},
                                {8, QString()},
                                {13, u"ДА"_s},
                                {19, u"ДА"_s},
                                {20, u"Д-1"_s},
                                {21, u"31.02.2024"_s},
                                {22, u"С-1"_s},
                                {23, u"05.03.2024"_s},
                                {24, u"Фабрика"_s},
                                {25, u"Импорт"_s},
                                {26, u"K-9"_s},
                                {27, u"Шуба на складе"_s},
                                {28, u"ВЗРОСЛЫЙ"_s}}),
               with(unitRow(), {{29, u"2040511"_s}, {1, u"Шуба \"Зима\""_s}}),
               with(unitRow(), {{1, u"Дубленка"_s},
                                {11, u"4303109060"_s},
                                {12, u"ОВЧИНА (ЛЮБЫХ ПОРОД)"_s},
                                {14, kGtin2},
                                {15, u"Комплект"_s},
                                {16, u"Россия"_s}}),
               with(unitRow(),
                    {{14, QString()}, {15, u"Техническая карточка"_s}, {17, u"Прочее"_s}, {18, u"Письмо"_s}}),
               with(unitRow(), {{14, kGtin3}, {15, u"Набор"_s}})});
        // The send is called without CheckTabNK. The kit in the third row goes out here, though
        // checkRefuses shows the check turning such a row down.
        const QString message = form->SaveModerationAll(0);
        QCOMPARE(message, u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        QCOMPARE(lastFeed(), golden(u"table_cards"_s));
        // The blank size type became "---" in the table too.
        QCOMPARE(form->sgNK->Cells(8, 1), u"---"_s);
        // With the participant's key the table goes with the key alone.
        const auto r = last(u"/v3/feed"_s);
        QCOMPARE(r.param(u"apikey"_s), kKey);
        QVERIFY(!r.hasHeader("Authorization"));
    }

    void tableWithoutKeyTakesTheToken()
    {
        // A key of blanks alone counts as no key, so the request falls back to the operator's
        // token and has no apikey parameter.
        form->ApiKeyGS = u"  "_s;
        table({unitRow()});
        QVERIFY(form->SaveModerationAll(1).endsWith(u"feed-1"_s));
        const auto r = last(u"/v3/feed"_s);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QVERIFY(r.param(u"apikey"_s).isEmpty());
    }

    // ---- the table check

    void checkRefuses_data()
    {
        // The change applies to the last of the given number of rows; the others are plain unit
        // rows that raise no complaint themselves.
        QTest::addColumn<int>("rows");
        QTest::addColumn<Cells>("change");
        QTest::addColumn<QString>("message");
        // One card above the limit. gtinsInPortions holds the other side of the boundary, where
        // exactly 500 pass.
        QTest::newRow("501 cards") << 501 << Cells{}
                                   << u"Количество карточек в одном пакете не может превышать 500\r\n"
                                      u"Разделите таблицу на части и попробуйте снова"_s;
        QTest::newRow("a kit is no kind of this table")
            << 2 << Cells{{15, u"Комплект"_s}}
            << u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в колонке "
               u"\"Признак\" (Единица товара или Техническая карточка)"_s;
        QTest::newRow("a code of nine characters")
            << 2 << Cells{{11, u"430310901"_s}}
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s;
        // The message lists the value in capitals although the cell has "Изумруд", since the cell
        // is tidied before it is compared with the list.
        QTest::newRow("an unknown colour, declined")
            << 2 << Cells{{6, u"Изумруд"_s}}
            << u"Цвета отсутствуют в списке допустимых \r\nИЗУМРУД  \r\nВы уверены, что хотите их оставить?"_s;
        QTest::newRow("unknown fur kinds, declined")
            << 3 << Cells{{12, u"мутон"_s}}
            << u"Вид меха отсутствует в списке допустимых \r\nМУТОН  \r\nВы уверены, что хотите так оставить?"_s;
    }
    void checkRefuses()
    {
        QFETCH(int, rows);
        QFETCH(Cells, change);
        QFETCH(QString, message);
        // Every row is a copy of the same card, GTIN included; only the last differs, so the check
        // has to read to the end of the table to find it.
        QList<Cells> all(rows, unitRow());
        all.last() = with(all.last(), change);
        table(all);
        // A question is declined; a kind question refuses whatever the answer.
        if (message.contains(u"Вы уверены"_s) || message.contains(u"Признак"_s))
            prompt->expectAnswer(message.contains(u"Признак"_s) ? platform::ModalResult::OK
                                                                : platform::ModalResult::Cancel);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->lastText(), message);
        // A refused table must not use up GTINs: no generation request may have been made.
        QCOMPARE(catalogue->generateCalls(), 0);
    }

    // 500 cards pass; the 250 unit cards without GTIN get theirs in portions of 100,
    // 100 and 50 with 5 s between portions; the technical card none. The cells are
    // tidied on the way.
    void gtinsInPortions()
    {
        // Rows 0 to 249 lose their GTIN, rows 250 to 498 all keep kGtin1 and row 499 is the
        // technical card. The repeated GTIN does not fail this check; a repeat is refused when a
        // card is added from the editors.
        QList<Cells> rows(500, unitRow());
        for (int r = 0; r < 250; ++r)
            rows[r][14] = QString();
        rows[499] = with(unitRow(), {{14, QString()},
                                     {15, u"Техническая карточка"_s},
                                     {6, u" черный "_s},
                                     {1, u"Шуба\\норка\r\nчерная"_s}});
        table(rows);
        catalogue->generateFresh();
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 250?"_s);
        // 250 is split into 100, 100 and 50, and three portions have two gaps, hence two pauses of
        // 5000 ms. New GTINs fill the rows in order: number 0 goes to grid row 1 and number 249 to
        // grid row 250. The technical card in row 500 is not counted and stays blank.
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 50}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        QCOMPARE(form->sgNK->Cells(14, 1), FakeCatalogue::freshGtin(0));
        QCOMPARE(form->sgNK->Cells(14, 250), FakeCatalogue::freshGtin(249));
        QCOMPARE(form->sgNK->Cells(14, 500), QString());
        QCOMPARE(form->sgNK->Cells(6, 500), u"ЧЕРНЫЙ"_s);
        // The backslash became a slash, and the carriage return and line feed became one blank
        // each, which is why two blanks stand before the last word.
        QCOMPARE(form->sgNK->Cells(1, 500), u"Шуба/норка  черная"_s);
    }

    // ---- cards read back

    // A card with every attribute: the first pass sets the code (and with it a fur kind
    // and "ШУБА"), which the card's own values then replace; the dates that do not
    // convert fall back to 01.01.2000 (declaration) and 01.01.2020 (certificate). The
    // size type picked before leaves its box holding that one entry: the card's own is
    // still found among every size type.
    void cardReadBack()
    {
        form->ApiKeyGS.clear();
        const int picked = form->acCbSizeType->findText(u"РОССИЯ"_s);
        form->acCbSizeType->setCurrentIndex(picked);
        // setCurrentIndex alone does not emit activated, so it is emitted by hand to run what a
        // user's pick would run. The count of 1 confirms that the box was narrowed before the card
        // is read.
        emit form->acCbSizeType->activated(picked);
        QCOMPARE(form->acCbSizeType->count(), 1);
        json card{{"good_id", 2040511},
                  {"good_name", "Дубленка \"Зима\""},
                  {"brand_name", "Мехторг"},
                  {"identified_by", gtinOf(u"04601234567890"_s)},
                  {"categories", json::array({json{{"cat_name", kCategory.toStdString()}}})},
                  {"good_attrs",
                   json::array({attr(13933, "4303109060"), attr(12, "ДУБЛЕНКА"),
                                attr(13914, "M-1", "Модель / Артикул"), attr(15663, "ДА"),
                                attr(36, "БЕЖЕВЫЙ"), attr(14013, "МУЖ"), attr(2483, "Овчина 100%"),
                                attr(35, "52", "ЕВРОПА"), attr(2630, "CN"), attr(23811, "ДА"),
                                attr(23557, "Д-77:::2024-13-45"), attr(23561, "С-1:::20xx"),
                                attr(2503, "Фабрика"), attr(2482, "Импорт"), attr(13797, "K-9"),
                                attr(2480, "Дубленка склад"), attr(557, "ДЕТИ"), attr(15659, "ПЕСЕЦ")})}};
        catalogue->store().add(card);
        QVERIFY(form->GetOneTovarGS1(kGtin1, 1));
        QCOMPARE(last(u"/v3/feed-product"_s).header("Authorization"), QByteArray("Bearer operator-token"));
        QCOMPARE(form->edGoodId->text(), u"2040511"_s);
        // The card number is filled and the GTIN locked, because sending now edits this card.
        // analogueCards checks the opposite state.
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(form->ckbMy->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Дубленка \"Зима\""_s);
        QCOMPARE(form->ACcbBrand->currentText(), kBrand);
        QVERIFY(form->edTNVED->currentText().startsWith(u"4303109060"_s));
        QCOMPARE(form->cbVidTovar->currentText(), u"ДУБЛЕНКА"_s);
        QCOMPARE(form->cbArtikul->currentIndex(), 2);
        QCOMPARE(form->edArtikul->text(), u"M-1"_s);
        QVERIFY(form->cbOkras->isChecked());
        QCOMPARE(form->ACcbColor->currentText(), u"БЕЖЕВЫЙ"_s);
        // The card says only "МУЖ" and the editor takes the fuller list entry. The age does the
        // same further down, "ДЕТИ" giving "ДЕТИ 1-2 ГОДА". The kind of product is stricter, as
        // kindOfProductReadBack shows.
        QCOMPARE(form->cbPol->currentText(), u"МУЖСКОЙ"_s);
        QCOMPARE(form->mmSostav->toPlainText(), u"Овчина 100%"_s);
        QCOMPARE(form->ACcbSize->currentText(), u"52"_s);
        QCOMPARE(form->acCbSizeType->currentText(), u"ЕВРОПА"_s);
        QVERIFY(form->ACcbCountry->currentText().contains(u"(CN|CHN)"_s));
        QVERIFY(form->cbAutoRD->isChecked());
        QCOMPARE(form->edDS->text(), u"Д-77"_s);
        // "2024-13-45" has no such month and "20xx" no such year, so each date takes its own
        // fallback while the document numbers before ":::" are still kept.
        QCOMPARE(form->tDS->date(), QDate(2000, 1, 1));
        QCOMPARE(form->edSS->text(), u"С-1"_s);
        QCOMPARE(form->tSS->date(), QDate(2020, 1, 1));
        QCOMPARE(form->edProduser->text(), u"Фабрика"_s);
        QCOMPARE(form->edImporter->text(), u"Импорт"_s);
        QCOMPARE(form->edKodProd->text(), u"K-9"_s);
        QCOMPARE(form->edNameProd->text(), u"Дубленка склад"_s);
        QCOMPARE(form->cbAge->currentText(), u"ДЕТИ 1-2 ГОДА"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ПЕСЕЦ"_s);
        // The box is editable, so its text alone could be typed text; the index shows that the
        // list entry itself is selected.
        QCOMPARE(form->ACcbVid->currentIndex(), form->ACcbVid->findText(u"ПЕСЕЦ"_s));
        QCOMPARE(form->cbKategoriya->currentText(), kCategory);
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
    }

    // A card sent with "Автоприкрепление" ticked reads back in a fresh form (the program
    // started again) with the box shown ticked; its change goes out with what the box
    // shows: the permits flag beside the declaration.
    void aReadBackCardSendsTheAttachFlagItShows()
    {
        // The second form can only read the card back if the fake keeps what the first form sent.
        catalogue->keepFeeds();
        form->ApiKeyGS.clear();
        editors();
        optional();
        form->cbAutoRD->setChecked(true);
        form->sbModerationOne->click();
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(feedAttrs(catalogue->feeds().first()).value(23811), u"ДА"_s);

        // The new form is built before the old one is destroyed by the assignment, and form and
        // NC_furslp_frm point at the old one until the next lines. The new form gets the host
        // wiring again but neither the recorded pause nor a participant's key.
        owner = std::make_unique<TNC_furslp_frm>();
        form = owner.get();
        NC_furslp_frm = form;
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, kGtin1));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->cbAutoRD->isChecked());

        // Only the article is changed by hand. The declaration and the attach flag in the second
        // feed can therefore come only from what the form read back.
        form->edArtikul->setText(u"A-2"_s);
        const QMap<int, QString> attrs = sendChange(*prompt, *form->sbModerationOne, *catalogue);
        QCOMPARE(catalogue->feeds().size(), 2);
        // A document that opens with good_id is an edit of the stored card, not a second new one.
        QVERIFY(catalogue->feeds().last().startsWith("[{\"good_id\":"));
        QCOMPARE(attrs.value(13914), u"A-2"_s);
        QCOMPARE(attrs.value(23557), u"Д-1:::2024-05-31"_s);
        QCOMPARE(attrs.value(23811), u"ДА"_s);
    }

    // A set card: its kind, members and the composition panel when it is described.
    void setReadBack()
    {
        form->ApiKeyGS.clear();
        // Attribute 23768 is a number here and is written out in full, since attr() makes string
        // values only. The two members have numeric quantities that must arrive in the grid as
        // text.
        catalogue->store().add(
            json{{"good_id", 77},
                 {"is_set", 1},
                 {"good_name", "Набор шуб"},
                 {"brand_name", "Мехторг"},
                 {"identified_by", gtinOf(kGtin2)},
                 {"set_gtins", json::array({json{{"gtin", kGtin1.toStdString()}, {"quantity", 2}},
                                            json{{"gtin", kGtin3.toStdString()}, {"quantity", 1}}})},
                 {"good_attrs", json::array({json{{"attr_id", 23768}, {"attr_value", 49}}, attr(23821, "3"),
                                             attr(16271, "Шуба; шапка")})}});
        QVERIFY(form->GetOneTovarGS1(kGtin2, 1));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Набор"_s);
        QVERIFY(form->pNabor->isVisibleTo(form));
        // The heading and two members. The read sizes the grid to the card, with no spare row at
        // the end.
        QCOMPARE(form->sgNabor->RowCount(), 3);
        QCOMPARE(form->sgNabor->Cells(0, 1), kGtin1);
        QCOMPARE(form->sgNabor->Cells(1, 1), u"2"_s);
        QCOMPARE(form->sgNabor->Cells(0, 2), kGtin3);
        QCOMPARE(form->sgNabor->Cells(2, 2), QString());
        QCOMPARE(form->edKolNabor->text(), u"3"_s);
        QCOMPARE(form->mmSostavNabor->toPlainText(), u"Шуба; шапка"_s);
        QVERIFY(form->pSostavNabor->isVisibleTo(form));
        QCOMPARE(form->mmNK->toPlainText(), u"Набор шуб"_s);
    }

    // A card the catalogue holds without attributes (an empty list, or none at all) is
    // told and the reading fails; the editor keeps what was filled before that point.
    void cardWithoutAttributes_data()
    {
        QTest::addColumn<bool>("listed"); // "good_attrs" present but empty
        QTest::newRow("an empty list") << true;
        QTest::newRow("no list") << false;
    }
    void cardWithoutAttributes()
    {
        QFETCH(bool, listed);
        form->ApiKeyGS.clear();
        json card{{"good_id", 2040512},
                  {"good_name", "Шуба"},
                  {"brand_name", "Мехторг"},
                  {"identified_by", gtinOf(kGtin1)},
                  {"categories", json::array({json{{"cat_name", kCategory.toStdString()}}})}};
        // With the flag off the key is missing altogether, which a reader has to treat like the
        // empty list.
        if (listed)
            card["good_attrs"] = json::array();
        catalogue->store().add(card);
        QVERIFY(!form->GetOneTovarGS1(kGtin1, 1));
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не удалось получить все реквизиты товаров, попробуйте позже"_s});
        // The GTIN, card number, name and category are read before the attributes, so they stay in
        // the editors although the call returned false.
        QCOMPARE(form->acGtinBox->currentText(), kGtin1);
        QCOMPARE(form->edGoodId->text(), u"2040512"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Шуба"_s);
        QCOMPARE(form->cbKategoriya->currentText(), kCategory);
    }

    // The kind of product read back takes the list's equal entry; a kind the list lacks
    // (or writes otherwise) leaves what stood there: the code's "ШУБА", or the kind the
    // editor held when the card has no code, and is named to the user.
    void kindOfProductReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<QString>("kind");
        QTest::newRow("an entry of the list") << u"ПАЛЬТО"_s << true << u"ПАЛЬТО"_s;
        QTest::newRow("no entry: the code's kind stays") << u"ШАПКА"_s << true << u"ШУБА"_s;
        QTest::newRow("no entry, no code: the editor's kind stays") << u"ШАПКА"_s << false << u"КУРТКА"_s;
        QTest::newRow("another case is no entry") << u"пальто"_s << false << u"КУРТКА"_s;
        QTest::newRow("a beginning is no entry") << u"ПОЛУ"_s << false << u"КУРТКА"_s;
    }
    void kindOfProductReadBack()
    {
        QFETCH(QString, value);
        QFETCH(bool, withCode);
        QFETCH(QString, kind);
        form->ApiKeyGS.clear();
        // A kind that neither the card nor any code in these rows gives, so if "КУРТКА" is still
        // there after the read, the editor's value was left alone.
        form->cbVidTovar->setCurrentIndex(form->cbVidTovar->findText(u"КУРТКА"_s));
        // The colour follows the kind in the list, so checking it later shows that an unmatched
        // kind does not stop the reading. The temporary string lives to the end of this statement,
        // by which time json has copied its characters.
        json attrs = json::array({attr(12, value.toStdString().c_str()), attr(36, "БЕЖЕВЫЙ")});
        if (withCode)
            attrs.insert(attrs.begin(), attr(13933, "4303109030"));
        catalogue->store().add(json{{"good_id", 2040513},
                                    {"good_name", "Изделие"},
                                    {"identified_by", gtinOf(kGtin1)},
                                    {"good_attrs", attrs}});
        // The read succeeds in every row, unmatched kinds included; the user is told, but the card
        // is still taken over.
        QVERIFY(form->GetOneTovarGS1(kGtin1, 1));
        QCOMPARE(form->cbVidTovar->currentText(), kind);
        QCOMPARE(form->ACcbColor->currentText(), u"БЕЖЕВЫЙ"_s);
        // A kind the list lacks is no kind of the list: the read names it.
        const QString told = prompt->texts().join(u'\n');
        // Expected kind and card value agree only in the "ПАЛЬТО" row, which must stay silent. In
        // the others the message has to contain the attribute number and the rejected value.
        if (kind == value)
            QVERIFY2(told.isEmpty(), qPrintable(told));
        else
            QVERIFY2(told.contains(u"(12)"_s) && told.contains(value), qPrintable(told));
    }

    void lookupRefusals_data()
    {
        QTest::addColumn<QString>("retryAfter"); // "-": not limited; "none": no header
        QTest::addColumn<QString>("message");    // empty: nothing shown
        QTest::newRow("429 with retry-after")
            << u"30"_s
            << u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
               u"Следующую карточку получится создать через 30 сек."_s;
        QTest::newRow("429 without the header says nothing") << u"none"_s << QString();
        QTest::newRow("an unknown GTIN")
            << u"-"_s << u"GTIN 4601234567999 не найден в системе. Попробуйте повторить запрос позже"_s;
    }
    void lookupRefusals()
    {
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        // A null string stands for a limited answer without the header. The row with "-" sets no
        // limit, and as the store holds no card the lookup ends in "not found".
        if (retryAfter != u"-"_s)
            catalogue->limitRate(1, retryAfter == u"none"_s ? QString() : retryAfter);
        if (retryAfter == u"30"_s)
            prompt->expectAnswer(platform::ModalResult::OK);
        // Called with 2 where the read-back tests pass 1. Every refusal returns false, even the
        // one that shows nothing.
        QVERIFY(!form->GetOneTovarGS1(u"4601234567999"_s, 2));
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A new card from another card never edits that card; a Russian GTIN ("46...")
    // stays the model's, any other is kept for the new card.
    void analogueCards_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a Russian GTIN is emptied") << kGtin1 << QString();
        QTest::newRow("a foreign GTIN is kept") << u"4006381333931"_s << u"4006381333931"_s;
    }
    void analogueCards()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, kept);
        catalogue->store().add(json{{"good_id", 77},
                                    {"good_name", "Шуба"},
                                    {"identified_by", gtinOf(gtin)},
                                    {"good_attrs", json::array({attr(13933, "4303109010")})}},
                               false);
        // The model's card has good_id 77, yet the number must stay empty and the GTIN box
        // enabled, otherwise the next send would edit the model. For 4601234567890 the GTIN is
        // emptied; 4006381333931 does not begin with 46 and stays.
        QVERIFY(form->NewTechKart(gtin));
        QCOMPARE(last(u"/v3/product"_s).param(u"gtin"_s), gtin);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->acGtinBox->currentText(), kept);
        QVERIFY(form->acGtinBox->isEnabled());
        QVERIFY(form->edGoodId->text().isEmpty());
        // An unknown GTIN makes the call fail. The record is cleared afterwards because that
        // failure's message is not what this test is about.
        QVERIFY(!form->NewTechKart(u"4601234567999"_s));
        prompt->clearRecord();
    }

    // The typed GTIN's lookup: a length other than 13 or 14 is refused without a request.
    void gtinLookupByLength()
    {
        form->acGtinBox->setEditText(u"460123"_s);
        form->sbSearchGTINClick();
        QCOMPARE(prompt->lastText(), u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s);
        // No request of any kind reached the service, so the length is checked before anything is
        // sent.
        QVERIFY(http->requests().isEmpty());
    }

    // "Отправить все на модерацию" sends the working table as it stands: the form has
    // no tools, so the heading column is neither rewritten from the ten-digit code nor
    // retitled before the check. Cancel sends nothing.
    void sendingAllKeepsTheHeadingColumn()
    {
        table({unitRow()});
        // Taken before the click, so the comparison holds whatever title the layout gives this
        // column.
        const QString title = form->sgNK->Cells(0, 0);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbAllModerationClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Вы действительно хотите отправить все карточки на модерацию?"_s});
        QCOMPARE(form->sgNK->Cells(0, 0), title);
        QCOMPARE(form->sgNK->Cells(0, 1), u"4303"_s);
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // A typed GTIN of fourteen digits is looked up as it stands.
    void gtinLookupOfFourteenDigits()
    {
        // The leading zero must reach the catalogue: the value is neither cut to thirteen digits
        // nor refused for its length. The store is empty, so other messages may appear and only
        // the one about length is ruled out.
        form->acGtinBox->setEditText(u"04601234567890"_s);
        form->sbSearchGTINClick();
        QVERIFY(!prompt->texts().contains(u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s));
        const auto r = last(u"/v3/product"_s);
        QCOMPARE(r.param(u"gtin"_s), u"04601234567890"_s);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class, for the test slots to be found and linked.
TEXTORIAN_TEST_MAIN(TestFurslpSend)
#include "tst_furslpsend.moc"
