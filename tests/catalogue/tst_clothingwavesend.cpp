/*
 * Runs the two later clothing wave forms through Qt Test against a fake HTTP service and a fake
 * catalogue, and checks what ends up in the grid, the editors, the prompts and the feeds. Each
 * case takes a wave number: makeForm builds the matching form, then table, setTable or editors
 * fills it, and the form's own methods are called directly. Results are read from three records:
 * prompt keeps the texts shown, catalogue keeps the requests received, and pauses keeps the waits
 * asked for. init and cleanup rebuild the fakes and drop the form around every data row. Answers
 * to questions must be queued on prompt before the call that asks them. Feeds are compared as
 * whole strings with golden files.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NkClothingWave.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "operator/Signing.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/CmsCheck.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The wired host hands this to the form, and noAllowanceKeepsTechnicalCards reads the ini section
// of the same name, so both uses must share the one constant.
const QString kInn = u"7707083893"_s;
// GTIN of both base rows. Rows built from baseRow share it unless column 14 is changed, so a case
// that needs distinct cards must set that column itself.
const QString kGtin1 = u"4601234567890"_s;
using Cells = QMap<int, QString>;

// A new card of the wave's working table that passes every check: children's
// knitted tights (wave 3) or men's work trousers (wave 4).
Cells baseRow(int wave)
{
    // The keys are grid column indexes. Column 13 and the columns from 18 up are absent, so
    // table() writes nothing there; a case that needs them adds them through with().
    if (wave == 3)
        return {{0, u"6111"_s},
                {1, u"Колготки детские"_s},
                {2, u"Бренд"_s},
                {3, u"Артикул"_s},
                {4, u"K-1"_s},
                {5, u"КОЛГОТКИ"_s},
                {6, u"БЕЛЫЙ"_s},
                {7, u"ЖЕНСКИЙ"_s},
                {8, u"РОССИЯ"_s},
                {9, u"80"_s},
                {10, u"Хлопок 100%"_s},
                {11, u"6111201000"_s},
                {12, u"ТР ТС 017/2011 \"О безопасности продукции легкой промышленности\""_s},
                {14, kGtin1},
                {15, u"Единица товара"_s},
                {16, u"RU"_s},
                {17, u"Предметы одежды для детей от 0 до 3 лет"_s}};
    // Any wave other than 3 gets this row. It has the same columns filled as the tights, so the
    // same column lists can be checked for both waves.
    return {{0, u"6203"_s},
            {1, u"Брюки рабочие"_s},
            {2, u"Бренд"_s},
            {3, u"Артикул"_s},
            {4, u"P-1"_s},
            {5, u"БРЮКИ"_s},
            {6, u"СИНИЙ"_s},
            {7, u"МУЖСКОЙ"_s},
            {8, u"РОССИЯ"_s},
            {9, u"52"_s},
            {10, u"Хлопок 100%"_s},
            {11, u"6203421100"_s},
            {12, u"ТР ТС 019/2011 \"О безопасности средств индивидуальной защиты\""_s},
            {14, kGtin1},
            {15, u"Единица товара"_s},
            {16, u"RU"_s},
            {17, u"Одежда индивидуальной защиты"_s}};
}

// Lays changes over a copy of the row: a key present in both is replaced, a new key is added. A
// key can't be removed, only blanked, so with(baseRow(3), {{14, QString()}}) still has column 14,
// now empty.
Cells with(Cells row, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

// Pads n with zeros to 11 digits after the prefix 46, which makes 13 in all: gtin13(7) is
// 4600000000007. Different non-negative n give different codes. The last digit is simply that of
// n; no check digit is computed.
QString gtin13(int n)
{
    return u"46%1"_s.arg(n, 11, 10, QChar(u'0'));
}

// Returns the expected feed text, or an empty string when the file can't be opened, which
// compareGolden takes as "no golden file". Trimming drops the newline at the end of the file, so
// the feed itself is compared without one.
QString golden(const QString& name)
{
    // TEST_DATA_DIR must be a macro that expands to a string literal, because it is joined to the
    // path at compile time.
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/feeds/") + name + u".json"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Builds a product as the fake catalogue stores it. The ordered JSON type keeps keys in the order
// they are inserted here, and extra is applied last, so it can replace a standard field as well as
// add one.
json card(const QString& gtin, long long goodId, const json& attrs, const json& extra = json::object())
{
    // The list of identifiers is made with an explicit json::array, so that a single object in
    // braces stays an array of one element.
    json c{{"identified_by", json::array({json{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
           {"good_id", goodId},
           {"good_name", "Брюки рабочие мужские"},
           {"good_status", "published"},
           {"good_attrs", attrs}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

// One entry of good_attrs. The type key is left out altogether when no type is passed, rather than
// written as null; the size and the article in lookupOfAnOwnCard are examples that carry one.
json attr(int id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", id}, {"attr_value", value}};
    if (type)
        a["attr_value_type"] = type;
    return a;
}

} // namespace

// The card editor, the table checks, the feeds, GTINs, signing and lookup of the two
// later clothing waves, each case run on both forms against the fake catalogue.
class TestClothingWavesSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNkClothingWaveForm> form;
    // The catalogue is built on this service and init points the form's host name at it, so it
    // must outlive both. Declaration order alone would destroy form last, which is why cleanup
    // resets the three by hand.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    // Milliseconds the form asked to wait, in call order. init empties the list, but a second
    // makeForm within one test does not.
    QList<int> pauses;

    // Replaces any form from earlier in the same test, so a case can call it twice to see what the
    // first form left behind. Any wave other than 3 builds the fourth wave's form.
    void makeForm(int wave)
    {
        if (wave == 3)
            form = std::make_unique<TNC_lp3v_frm>();
        else
            form = std::make_unique<TNC_lp4v_frm>();
        wireCardHost(*form, [] { return kInn; });
        // The hook records the wait and returns at once, so cases that expect two pauses of 5000
        // ms still run without waiting.
        form->pause = [this](int ms) { pauses << ms; };
        // Called by hand, and only after the host and the pause hook are set, so whatever it does
        // already goes through the fakes. noAllowanceKeepsTechnicalCards needs this call to pick
        // up the remembered card kind.
        form->FormShow();
    }
    // Fills the working table in TK mode: titles in row 0, cards from row 1, so rows[0] lands in
    // grid row 1. Needs makeForm first, since the titles come from the form's profile. Columns
    // missing from a map are not written.
    void table(int wave, const QList<Cells>& rows)
    {
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        // A missing TK layout gives an empty title list and fails here too. QCOMPARE in a helper
        // marks the test as failed but returns only from the helper, so the calling test goes on.
        QCOMPARE(titles.size(), 31);
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r)
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
        // The form already knows its wave; the parameter only keeps the call in line with the
        // other helpers.
        Q_UNUSED(wave);
    }
    // Fills the set table, seven columns wide, and leaves the title row alone. A set may take
    // several rows: the first holds its own data and first member, and the following rows leave
    // columns 0 to 4 empty and give one more member in 5 and 6.
    void setTable(const QList<QStringList>& rows)
    {
        form->ModeNK = u"NABOR"_s;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            form->sgNK->setRows(r + 1, rows[r]);
    }
    // Index of the first item that starts with the text, case-sensitive, or -1. Passing -1 on to
    // setCurrentIndex clears the choice instead of failing, so a code missing from the list shows
    // up later as an empty field.
    static int itemBeginning(const QComboBox* box, const QString& text)
    {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(text))
                return i;
        return -1;
    }
    // The base row's card typed into the editors.
    void editors(int wave)
    {
        // Plays the user's part in dependency order: card kind, four-digit group, full code, then
        // the remaining fields. The select and change handlers are called directly, so the test
        // does not depend on signals.
        const Cells row = baseRow(wave);
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        form->cbTnved_G->setCurrentIndex(itemBeginning(form->cbTnved_G, row[0]));
        // Runs before the ten-digit code is looked up, because itemBeginning can find only what
        // edTNVED holds at that moment. oneCardFeeds keeps the same order when it switches to
        // 6307.
        form->cbTnved_GChange();
        form->edTNVED->setCurrentIndex(itemBeginning(form->edTNVED, row[11]));
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(row[17]));
        form->acGtinBox->setEditText(kGtin1);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(row[1]);
        form->ACcbBrand->setEditText(row[2]);
        form->ACcbVid->setEditText(row[5]);
        form->ACcbColor->setEditText(row[6]);
        form->cbPol->setCurrentIndex(form->cbPol->findText(row[7]));
        form->cbArtikul->setCurrentIndex(1);
        form->edArtikul->setText(row[4]);
        form->acCbSizeType->setCurrentIndex(form->acCbSizeType->findText(row[8]));
        form->ACcbSize->setEditText(row[9]);
        form->mmSostav->setPlainText(row[10]);
        // Fourteen characters are exactly the regulation's number, such as "ТР ТС 017/2011", so
        // the entry is found without depending on its quoted title.
        form->cbStandart->setCurrentIndex(itemBeginning(form->cbStandart, row[12].left(14)));
        // The editor takes the full list entry while the table row holds only RU; addAndLoadARow
        // checks the conversion in both directions.
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
    }
    // Gives an empty string when nothing was sent, so a comparison fails with a message instead of
    // last() being called on an empty list.
    QString lastFeed() const
    {
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QString() : QString::fromUtf8(feeds.last());
    }
    // Compares the feed as one string, so key order, spacing and number formatting all count, not
    // just the JSON content.
    void compareGolden(const QString& name, const QString& actual)
    {
        const QString expected = golden(name);
        // With no golden file, the feed is written to the temp directory under the name the golden
        // file would have and the case fails. After a check by eye it can be copied into the feeds
        // folder; its final newline is trimmed on reading.
        if (expected.isEmpty()) {
            QFile out(QDir::temp().filePath(name + u".json"_s));
            if (out.open(QIODevice::WriteOnly))
                out.write(actual.toUtf8() + '\n');
            // QFAIL leaves only this helper, so the caller's later checks still run after a
            // missing golden file.
            QFAIL(qPrintable(u"no golden file "_s + name));
        }
        QCOMPARE(actual, expected);
    }
    // The data table for cases that need nothing but the wave; each such test has a _data slot
    // that forwards here.
    static void addWaves()
    {
        QTest::addColumn<int>("wave");
        QTest::newRow("wave 3") << 3;
        QTest::newRow("wave 4") << 4;
    }

private slots:
    // Qt Test calls this before every data row. The service is created before the catalogue that
    // is built on it, and the host name is pointed at it before any test makes a form.
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    // Also runs after a failed row. The form goes first, while the service it talks to still
    // exists, and the catalogue goes before the service it was built on.
    void cleanup()
    {
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the editor

    // Each refusal of the card check in its order, with its message and the field it
    // puts the focus on; every earlier step is satisfied by the card before it.
    void cardCheck_data()
    {
        // The broken column is a key that cardCheck turns into one spoiled field; a key with no
        // branch there would leave the card valid and fail the test. An empty focus means the
        // focused field is not compared.
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            QTest::newRow(w + "own kind")
                << wave << u"ownKind"_s << u"Необходимо заполнить собственный вид изделия"_s
                << u"ACcbVidMy"_s;
            QTest::newRow(w + "name")
                << wave << u"name"_s << u"Необходимо указать название товара"_s << u""_s;
            QTest::newRow(w + "brand")
                << wave << u"brand"_s << u"Необходимо указать товарный знак"_s << u"ACcbBrand"_s;
            // The only refusal here that is a question: it offers to generate a GTIN, so cardCheck
            // has to queue an answer for it.
            QTest::newRow(w + "gtin") << wave << u"gtin"_s
                                      << u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"
                                         u"                             Сгенерировать новый ГТИН?"_s
                                      << u"acGtinBox"_s;
            QTest::newRow(w + "article")
                << wave << u"article"_s << u"Необходимо заполнить артикул"_s << u"edArtikul"_s;
            QTest::newRow(w + "size")
                << wave << u"size"_s << u"Необходимо заполнить размер"_s << u"ACcbSize"_s;
            QTest::newRow(w + "composition")
                << wave << u"composition"_s << u"Необходимо заполнить состав изделия"_s << u"mmSostav"_s;
        }
    }
    // Starts from a card that passes, spoils one field and expects exactly one message. A second
    // text would mean the check had gone on after its first refusal.
    void cardCheck()
    {
        QFETCH(int, wave);
        QFETCH(QString, broken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        makeForm(wave);
        // The window is shown because the case reads back which field took the focus.
        form->show();
        editors(wave);
        // A kind outside the directory calls for the wave's own kind as well, and that field is
        // left empty here. The handler is called by hand after the text is set.
        if (broken == "ownKind"_L1) {
            form->ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
            form->ACcbVidSelect();
        }
        // Blanks and line breaks alone must count as an empty name; the brand and size branches
        // try the same idea with their own fields.
        if (broken == "name"_L1)
            form->mmNK->setPlainText(u" \r\n"_s);
        if (broken == "brand"_L1)
            form->ACcbBrand->setEditText(u"\r\n"_s);
        if (broken == "gtin"_L1) {
            // 14 digits are not taken (but a GTIN-14 of a leading zero is its GTIN-13)
            form->acGtinBox->setEditText(u"14601234567890"_s);
            // Cancel declines the generation, so the check must return false without asking the
            // catalogue for anything.
            prompt->expectAnswer(platform::ModalResult::Cancel);
        }
        if (broken == "article"_L1)
            form->edArtikul->clear();
        if (broken == "size"_L1)
            form->ACcbSize->setEditText(u" "_s);
        if (broken == "composition"_L1)
            form->mmSostav->clear();
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts(), QStringList{message});
        if (!focus.isEmpty()) {
            const QWidget* focused = form->focusWidget();
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), focus);
        }
        // All these refusals are decided from the editors alone; one request here would mean a
        // check had reached the network.
        QCOMPARE(http->count(), 0);
    }

    // A name and brand typed with line breaks and backslashes are cleaned for the
    // row; the row written from the editors reads back into them; the same GTIN is
    // not added twice while two technical cards without one are.
    void addAndLoadARow_data() { addWaves(); }
    void addAndLoadARow()
    {
        QFETCH(int, wave);
        makeForm(wave);
        editors(wave);
        form->mmNK->setPlainText(u"Брюки\\летние\r\nновые"_s);
        form->ACcbBrand->setEditText(u"Бренд\\1"_s);
        // setChecked emits no clicked signal, so the click handler is called by hand.
        form->cbNotMandat->setChecked(true);
        form->cbNotMandatClick();
        form->edProduser->setText(u"ООО Швея"_s);
        form->cbAge->setCurrentIndex(form->cbAge->findText(u"ВЗРОСЛЫЙ"_s));
        // The first save writes the editors into a fresh working table: mode TK, the title row and
        // one card, hence a row count of 2.
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        const Cells row = baseRow(wave);
        // The memo keeps a typed line break as one LF.
        QCOMPARE(form->sgNK->Cells(1, 1), u"Брюки/летние новые"_s);
        QCOMPARE(form->sgNK->Cells(2, 1), u"Бренд/1"_s);
        // Name and brand are compared separately above because they are cleaned on the way in.
        // Column 16 must hold RU although the editor holds the long country entry.
        for (int col : {0, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17})
            QCOMPARE(form->sgNK->Cells(col, 1), row.value(col));
        QCOMPARE(form->sgNK->Cells(24, 1), u"ООО Швея"_s);
        QCOMPARE(form->sgNK->Cells(28, 1), u"ВЗРОСЛЫЙ"_s);
        QVERIFY(prompt->texts().isEmpty());

        // The same editors saved again bring the same GTIN, so the row must be refused with a
        // message and the count must stay at 2.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);

        // Back into cleared editors: every field the row holds.
        form->ClearKartNK();
        // The current row is set first because the click handler is called without any argument
        // and has to take the row from the grid.
        form->sgNK->setRow(1);
        form->sgNKClick();
        // The two code lists are compared by their beginning, since the items are chosen by a
        // leading code and may carry more text after it.
        QVERIFY(form->cbTnved_G->currentText().startsWith(row[0]));
        QVERIFY(form->edTNVED->currentText().startsWith(row[11]));
        QCOMPARE(form->cbKategoriya->currentText(), row[17]);
        QCOMPARE(form->ACcbVid->currentText(), row[5]);
        QCOMPARE(form->cbPol->currentText(), row[7]);
        QCOMPARE(form->acCbSizeType->currentText(), row[8]);
        QCOMPARE(form->ACcbSize->currentText(), row[9]);
        QCOMPARE(form->cbStandart->currentText(), row[12]);
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->edProduser->text(), u"ООО Швея"_s);
        QCOMPARE(form->cbAge->currentText(), u"ВЗРОСЛЫЙ"_s);
        QVERIFY(form->cbNotMandat->isChecked());

        // Technical cards carry no GTIN and are never refused as duplicates.
        for (int i = 0; i < 2; ++i) {
            form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Техническая карточка"_s));
            form->cbTovarGtinSelect();
            form->sbSaveGtinClick();
        }
        // Title row, the first card and two technical cards. Row 3 is the second technical card,
        // and its GTIN cell must be empty.
        QCOMPARE(form->sgNK->RowCount(), 4);
        QCOMPARE(form->sgNK->Cells(15, 3), u"Техническая карточка"_s);
        QCOMPARE(form->sgNK->Cells(14, 3), QString());
    }

    // A row whose declaration or certificate date is no date loads with that date
    // empty, not today's; the one-card send is then refused with the table check's
    // message and nothing reaches the catalogue.
    void badDateCellLoadsEmpty_data()
    {
        // numberCol is the column of the document number, 20 for the declaration and 22 for the
        // certificate; the date is always in the next column, so one number is enough to describe
        // a case.
        QTest::addColumn<int>("wave");
        QTest::addColumn<int>("numberCol");
        QTest::addColumn<QString>("message");
        const QString declaration = u"Дата декларации о соответствии указана в не допустимом формате\r\n"
                                    u"Укажите даты в таблице в формате ДД.ММ.ГГГГ и повторите отправку"_s;
        const QString certificate = u"Дата сертификата соответствия указана в не допустимом формате\r\n"
                                    u"Укажите даты в таблице в формате ДД.ММ.ГГГГ и повторите отправку"_s;
        for (int wave : {3, 4}) {
            QTest::addRow("wave %d declaration", wave) << wave << 20 << declaration;
            QTest::addRow("wave %d certificate", wave) << wave << 22 << certificate;
        }
    }
    void badDateCellLoadsEmpty()
    {
        QFETCH(int, wave);
        QFETCH(int, numberCol);
        QFETCH(QString, message);
        makeForm(wave);
        // 31.02.2024 has the right shape but names no real day, so a check of the pattern alone
        // would let it through.
        table(wave, {with(baseRow(wave), {{numberCol, u"ДС-1"_s}, {numberCol + 1, u"31.02.2024"_s}})});
        form->sgNK->setRow(1);
        form->sgNKClick();
        QDateEdit* date = numberCol == 20 ? form->tDS : form->tSS;
        QCOMPARE((numberCol == 20 ? form->edDS : form->edSS)->text(), u"ДС-1"_s);
        QVERIFY(date->date() != QDate::currentDate());
        // A date edit holds some date even when it shows none, so emptiness has to be read from
        // its text; the check above only rules out today's date.
        QCOMPARE(date->text().trimmed(), QString());
        // Drops anything recorded so far, so that the comparison below covers only the texts of
        // the one-card save.
        prompt->clearRecord();
        form->sbSaveOneKardClick();
        QCOMPARE(prompt->texts(), QStringList{message});
        QVERIFY(catalogue->feeds().isEmpty());
        // Brings the page with the dates to the front so that the screenshot shows the empty
        // field.
        form->PageControl1->setCurrentWidget(form->tsDop);
        form->show();
        testsupport::screenshot(form.get(), u"wave%1_no_date_%2.png"_s.arg(wave).arg(numberCol));
    }

    // The wave's kind list offers the three kinds; the GTIN box takes digits only.
    void cardKindsAndGtinKeys_data() { addWaves(); }
    void cardKindsAndGtinKeys()
    {
        QFETCH(int, wave);
        makeForm(wave);
        QStringList kinds;
        for (int i = 0; i < form->cbTovarGtin->count(); ++i)
            kinds << form->cbTovarGtin->itemText(i);
        // The order matters as well as the content: editors picks the unit by index 0, and
        // oneCardFeeds picks the set by 1 and the technical card by 2.
        QCOMPARE(kinds, (QStringList{u"Единица товара"_s, u"Набор"_s, u"Техническая карточка"_s}));
        // The handler returns true for a key it accepts, so letters, a blank and a hyphen must all
        // give false.
        QVERIFY(form->acGtinBoxKeyPress(u'7'));
        for (QChar c : {u'a', u' ', u'-', u'Ж'})
            QVERIFY(!form->acGtinBoxKeyPress(c));
        QVERIFY(form->cbStandart->currentText().startsWith(wave == 3 ? u"ТР ТС 017/2011"_s
                                                                     : u"ТР ТС 019/2011"_s));
    }

    // ---- the table checks

    void tableCheck_data()
    {
        // Each map in changes is laid over a base row and becomes one table row. Answers are
        // queued in order, 1 for OK and 0 for Cancel, and messages must match the shown texts
        // exactly, in number and order.
        QTest::addColumn<int>("wave");
        QTest::addColumn<QList<Cells>>("changes"); // one row each
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("passes");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            // Five hundred cards with GTINs from gtin13(0) to gtin13(499), all different, so that
            // only the number of cards is under test.
            QList<Cells> five00;
            for (int i = 0; i < 500; ++i)
                five00 << Cells{{14, gtin13(i)}};
            // The data row takes its own copy of the list here, before the next statement adds to
            // it, so it keeps 500 cards.
            QTest::newRow(w + "500 cards") << wave << five00 << QList<int>{} << QStringList{} << true;
            // The inner << appends to five00 itself and makes it 501 cards long. The number 600
            // lies outside 0 to 499, so the added card repeats no GTIN.
            QTest::newRow(w + "501 cards")
                << wave << (five00 << Cells{{14, gtin13(600)}}) << QList<int>{}
                << QStringList{u"Количество карточек в одном пакете не может превышать "
                               u"500\r\nРазделите таблицу на части и попробуйте снова"_s}
                << false;
            const QString kindMessage =
                u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в "
                u"колонке \"Признак\" (Единица товара или Техническая карточка)"_s;
            // The empty map is an unchanged, valid card; the set in the second row alone must be
            // enough to refuse the table.
            QTest::newRow(w + "set row") << wave << QList<Cells>{{}, {{15, u"Набор"_s}}} << QList<int>{}
                                         << QStringList{kindMessage} << false;
            QTest::newRow(w + "kit row") << wave << QList<Cells>{{{15, u"Комплект"_s}}} << QList<int>{}
                                         << QStringList{kindMessage} << false;
            QTest::newRow(w + "code length")
                << wave << QList<Cells>{{{11, u"620342110"_s}}} << QList<int>{}
                << QStringList{u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s}
                << false;
            // The message shows the value trimmed and in capitals, which proves that the kind is
            // normalised before it is looked up.
            QTest::newRow(w + "own kind")
                << wave << QList<Cells>{{{5, u" нет в справочнике "_s}}} << QList<int>{}
                << QStringList{u"В таблице не указан собственный вид товара для значения НЕТ В "
                               u"СПРАВОЧНИКЕ\r\n"
                               u"Исправьте таблицу и загрузите заново"_s}
                << false;
            // Blanks and lower case are no error: " синий " passes, and tableCheck then expects
            // the cell to have been rewritten as СИНИЙ.
            QTest::newRow(w + "lower-case colour")
                << wave << QList<Cells>{{{6, u" синий "_s}}} << QList<int>{} << QStringList{} << true;
            // Both unknown colours go into one question, БУРЫЙ before ЯНТАРНЫЙ although the rows
            // come the other way round. The second row gets its own GTIN so that the two cards
            // differ. Cancel makes the check fail.
            QTest::newRow(w + "unknown colours cancelled")
                << wave << QList<Cells>{{{6, u"ЯНТАРНЫЙ"_s}}, {{6, u"БУРЫЙ"_s}, {14, gtin13(1)}}}
                << QList<int>{0}
                << QStringList{u"Цвета отсутствуют в списке допустимых \r\nБУРЫЙ  ЯНТАРНЫЙ  \r\n"
                               u"Вы уверены, что хотите их оставить?"_s}
                << false;
            QTest::newRow(w + "declaration without date")
                << wave << QList<Cells>{{{20, u"Д-1"_s}}} << QList<int>{}
                << QStringList{u"Вы заполнили номер декларации о соответствии, но не указали ее дату\r\n"
                               u"Проставьте даты в таблице и повторите отправку"_s}
                << false;
            // A real date in the wrong notation, unlike the case above where the date cell is
            // empty; the two have different messages.
            QTest::newRow(w + "declaration dated year first")
                << wave << QList<Cells>{{{20, u"Д-1"_s}, {21, u"2024-01-05"_s}}} << QList<int>{}
                << QStringList{u"Дата декларации о соответствии указана в не допустимом формате\r\nУкажите "
                               u"даты в "
                               u"таблице в формате ДД.ММ.ГГГГ и повторите отправку"_s}
                << false;
            QTest::newRow(w + "certificate without date")
                << wave << QList<Cells>{{{22, u"С-1"_s}}} << QList<int>{}
                << QStringList{u"Вы заполнили номер сертификата соответствия, но не указали его дату\r\n"
                               u"Проставьте даты в таблице и повторите отправку"_s}
                << false;
            // A category unknown to the wave is not the table check's concern; tableFeeds fixes
            // what such a card looks like in the feed.
            QTest::newRow(w + "category without id passes")
                << wave << QList<Cells>{{{17, u"Прочее"_s}}} << QList<int>{} << QStringList{} << true;
            // A GTIN cell with only a blank counts as missing, so the question counts 1. Declining
            // the generation fails the check, as the card would stay without a GTIN.
            QTest::newRow(w + "missing GTIN declined")
                << wave << QList<Cells>{{{14, u" "_s}}} << QList<int>{0}
                << QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для "
                               u"отсутствующих 1?"_s}
                << false;
        }
    }
    void tableCheck()
    {
        QFETCH(int, wave);
        QFETCH(QList<Cells>, changes);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, passes);
        makeForm(wave);
        QList<Cells> rows;
        for (const Cells& c : changes)
            rows << with(baseRow(wave), c);
        table(wave, rows);
        // Answers must be waiting before CheckTabNK runs, because the questions come up during the
        // call.
        for (int a : answers)
            prompt->expectAnswer(a ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        QCOMPARE(form->CheckTabNK(), passes);
        QCOMPARE(prompt->texts(), messages);
        // The one case whose cell is rewritten by the check; it is recognised by the end of its
        // data tag, so renaming the tag would silently drop this check.
        if (QByteArray(QTest::currentDataTag()).endsWith("lower-case colour"))
            QCOMPARE(form->sgNK->Cells(6, 1), u"СИНИЙ"_s);
    }

    // The working table's pop-up "На модерацию" sends the whole table as the button
    // does: after the table check and the button's question, never without them.
    void popupModerationChecksAndAsks_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("answer"); // -1: no question; 0: Cancel; 1: OK
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("feeds");
        const QString question = u"Вы действительно хотите отправить все карточки на модерацию?"_s;
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            const QString code = wave == 3 ? u"6111201000"_s : u"6203421100"_s;
            // Cutting the valid ten-digit code to nine makes the check refuse, so the question
            // must not be reached and no feed may go out.
            QTest::newRow(w + "check refuses")
                << wave << code.left(9) << -1
                << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s << 0;
            QTest::newRow(w + "question declined") << wave << code << 0 << question << 0;
            QTest::newRow(w + "question agreed") << wave << code << 1 << question << 1;
        }
    }
    void popupModerationChecksAndAsks()
    {
        QFETCH(int, wave);
        QFETCH(QString, code);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, feeds);
        makeForm(wave);
        table(wave, {with(baseRow(wave), {{11, code}})});
        // For -1 nothing is queued, since no question is expected; otherwise the answer belongs to
        // the button's question.
        if (answer >= 0)
            prompt->expectAnswer(answer ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        form->sgNK->setRow(1);
        form->N2Click();
        // value(0) gives an empty string when nothing was shown, so a missing message fails the
        // comparison rather than crashing. After OK the success text comes second.
        QCOMPARE(prompt->texts().value(0), message);
        QCOMPARE(catalogue->feeds().size(), feeds);
        if (feeds)
            QVERIFY(
                prompt->texts().value(1).startsWith(u"Карточки товаров успешно отправлены на модерацию"_s));
    }

    void paidOrderTableIsRefused_data() { addWaves(); }
    void paidOrderTableIsRefused()
    {
        QFETCH(int, wave);
        makeForm(wave);
        table(wave, {baseRow(wave)});
        // The card row stays valid and only the title row is changed, so the refusal can come only
        // from the titles.
        form->sgNK->setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s});
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Вы загрузили таблицу для платного заказа. Работа с ней в программе не возможна"_s});
    }

    void setTableCheck_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QStringList>("member"); // columns 5 and 6 of the second row
        QTest::addColumn<QString>("message");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            // The blank and the leading zero must both go: " 04603333333334" becomes the 13 digits
            // 4603333333334 in the cell. An empty message means that the table passes.
            QTest::newRow(w + "14 digits with 0")
                << wave << QStringList{u" 04603333333334"_s, u"1"_s} << QString();
            // Fourteen digits that begin with 1 can't be shortened to a GTIN-13, so this one is
            // refused where the zero-led code above is taken.
            QTest::newRow(w + "14 digits with 1")
                << wave << QStringList{u"14603333333334"_s, u"1"_s}
                << u"ГТИН должен состоять из 13 или 14 цифр\r\nПроверьте значения в колонке \"ГТИН в составе "
                   u"набора\""_s;
            // The third character is a letter O where the valid code has a zero; this gets the
            // message about digits, not the one about length.
            QTest::newRow(w + "letters")
                << wave << QStringList{u"46O3333333334"_s, u"1"_s}
                << u"ГТИН в составе наборов должен состоять из чисел\r\nПроверьте значения "
                   u"в колонке \"ГТИН в составе набора\""_s;
            QTest::newRow(w + "no member")
                << wave << QStringList{u" "_s, u"1"_s}
                << u"Не для всех наборов в таблице заполнен ГТИН единиц\r\nУкажите его в "
                   u"колонке \"ГТИН в составе набора\""_s;
            QTest::newRow(w + "quantity")
                << wave << QStringList{u"4603333333334"_s, u"2x"_s}
                << u"Не все количества в таблице представлены числом\r\nПроверьте значения "
                   u"в колонке \"Количество в наборе\""_s;
        }
    }
    // The first row is a valid set with one member, so the case depends only on the member in the
    // second row. The blanks around the code in column 3 are there to see it trimmed as well.
    void setTableCheck()
    {
        QFETCH(int, wave);
        QFETCH(QStringList, member);
        QFETCH(QString, message);
        makeForm(wave);
        setTable({{u"4601111111118"_s, u"Набор"_s, u"Бренд"_s, u" 6111201000 "_s, QString(),
                   u"4602222222226"_s, u"2"_s},
                  {QString(), QString(), QString(), QString(), QString(), member[0], member[1]}});
        QCOMPARE(form->CheckTabNabor(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Cleaned cells are compared only when the check passes; nothing is claimed about the grid
        // after a refusal.
        if (message.isEmpty()) {
            QCOMPARE(form->sgNK->Cells(5, 2), u"4603333333334"_s);
            QCOMPARE(form->sgNK->Cells(3, 1), u"6111201000"_s);
        }
    }

    // ---- GTINs

    // 237 cards without a GTIN take three requests of 100, 100 and 37 with the
    // pauses between them; rows that have one keep it.
    void missingGtinsComeInPortions_data() { addWaves(); }
    // The table has 238 cards, 237 of them without a GTIN, which splits into 100, 100 and 37. Two
    // pauses for three requests show that there is none after the last.
    void missingGtinsComeInPortions()
    {
        QFETCH(int, wave);
        makeForm(wave);
        catalogue->generateFresh();
        QList<Cells> rows;
        for (int i = 0; i < 237; ++i)
            rows << with(baseRow(wave), {{14, QString()}});
        // Index 5 in the list is grid row 6 because row 0 holds the titles. This card has a GTIN
        // already and must come through unchanged.
        rows.insert(5, baseRow(wave));
        table(wave, rows);
        // Agrees to the offer to generate the missing GTINs; declining would make the check fail
        // before any request.
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 37}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        QCOMPARE(form->sgNK->Cells(14, 6), kGtin1);
        QSet<QString> given;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            given.insert(form->sgNK->Cells(14, r));
        // 237 new GTINs and the one kept. A GTIN handed out twice or a row left empty along with
        // others would make the set smaller.
        QCOMPARE(given.size(), 238);
        QCOMPARE(form->sgNK->Cells(14, 1), FakeCatalogue::freshGtin(0));
    }

    // Free GTINs fill only unit rows without one, never one the table already uses.
    void freeGtinsFillOnlyEmptyRows_data() { addWaves(); }
    void freeGtinsFillOnlyEmptyRows()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // The first free GTIN is the one row 2 already uses and must be skipped. So row 1 gets
        // gtin13(7), row 3 is technical and stays empty, row 4 gets gtin13(8), and row 5 stays
        // empty because none are left.
        catalogue->setFree({kGtin1, gtin13(7), gtin13(8)});
        table(wave, {with(baseRow(wave), {{14, QString()}}), baseRow(wave),
                     with(baseRow(wave), {{14, QString()}, {15, u"Техническая карточка"_s}}),
                     with(baseRow(wave), {{14, QString()}}), with(baseRow(wave), {{14, QString()}})});
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cells(14, 1), gtin13(7));
        QCOMPARE(form->sgNK->Cells(14, 2), kGtin1);
        QCOMPARE(form->sgNK->Cells(14, 3), QString());
        QCOMPARE(form->sgNK->Cells(14, 4), gtin13(8));
        QCOMPARE(form->sgNK->Cells(14, 5), QString());
    }

    // Without GTIN allowance the generation says the catalogue's reason, turns the card
    // technical and remembers it: the next showing starts with a technical card.
    void noAllowanceKeepsTechnicalCards_data() { addWaves(); }
    void noAllowanceKeepsTechnicalCards()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // The fake has no GTIN to give and answers with this reason, which must come first in the
        // text shown to the user.
        catalogue->setDrafts({}, u"Превышен лимит генерации GTIN"_s);
        form->sbGenerateGTINClick();
        QCOMPARE(
            prompt->lastText(),
            u"Превышен лимит генерации GTIN\r\nВы можете создавать технические карточки для перемаркировки"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        // The default is false, so true proves that the flag was written. It is stored in a
        // section named after the host's INN, which keeps it apart from other producers.
        QVERIFY(ini.ReadBool(kInn, u"techgtin"_s, false));
        // A new form in the same session reads the flag back, so the technical card must be chosen
        // without another request for a GTIN.
        makeForm(wave);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
    }

    // ---- the feeds

    void tableFeeds_data()
    {
        // The name column is also the golden file's name, for example w3_table_unit, so renaming a
        // case means renaming its file.
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Cells>("changes");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            const QString p = u"w"_s + QString::number(wave) + u"_table_"_s;
            QTest::newRow(w + "unit") << wave << p + u"unit"_s << Cells{};
            // tableCheck refuses this kind, but SaveModerationAll is called here without the
            // check, so the feed builder can be tested on kits and sets too.
            QTest::newRow(w + "kit") << wave << p + u"kit"_s << Cells{{15, u"Комплект"_s}};
            QTest::newRow(w + "technical")
                << wave << p + u"technical"_s << Cells{{15, u"Техническая карточка"_s}, {14, kGtin1}};
            // Column 29 holds the same 1040323 that oneCardFeeds types into edGoodId, so an edit
            // of an existing card is covered from the table as well as from the editor.
            QTest::newRow(w + "edited") << wave << p + u"edited"_s << Cells{{29, u"1040323"_s}};
            QTest::newRow(w + "category without id")
                << wave << p + u"no_category"_s << Cells{{17, u"Прочее"_s}, {15, u"Набор"_s}};
            // Fills the columns the base row leaves out and adds awkward values: quotes and a
            // backslash in the name, a kind outside the directory with column 13 filled, a blank
            // size type and the malformed date 5.1.24x. No table check runs first, so the golden
            // file fixes what becomes of each.
            QTest::newRow(w + "every optional") << wave << p + u"optional"_s
                                                << Cells{{1, u"Брюки \"Лето\"\\1"_s},
                                                         {5, u"НЕТ В СПРАВОЧНИКЕ"_s},
                                                         {13, u"ПОРТКИ"_s},
                                                         {8, u" "_s},
                                                         {16, u"RUS"_s},
                                                         {18, u"ИНДИВИДУАЛЬНЫЙ ПОШИВ"_s},
                                                         {19, u"СГР-1"_s},
                                                         {20, u"Д-1"_s},
                                                         {21, u"05.01.2024"_s},
                                                         {22, u"С-1"_s},
                                                         {23, u"5.1.24x"_s},
                                                         {24, u"ООО \"Швея\""_s},
                                                         {25, u"Импортёр"_s},
                                                         {26, u"K-77"_s},
                                                         {27, u"170"_s},
                                                         {28, u"ВЗРОСЛЫЙ"_s}};
        }
        // Exists for wave 4 only, where a code from group 4203 takes the place of the trousers'
        // 6203.
        QTest::newRow("wave 4 without the protection sign")
            << 4 << u"w4_table_4203"_s << Cells{{0, u"Пояс"_s}, {11, u"4203300000"_s}};
    }
    void tableFeeds()
    {
        QFETCH(int, wave);
        QFETCH(QString, name);
        QFETCH(Cells, changes);
        makeForm(wave);
        table(wave, {with(baseRow(wave), changes)});
        // Flag 0 asks for drafts, and the returned text must say so; setFeed passes 1 and gets the
        // wording for moderation.
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        compareGolden(name, lastFeed());
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        // The blank size type of that case is replaced in the grid itself, not only in the feed.
        if (name.endsWith(u"optional"_s))
            QCOMPARE(form->sgNK->Cells(8, 1), u"---"_s);
    }

    // A set of three members, and the wave's own words for a set feed.
    void setFeed_data() { addWaves(); }
    void setFeed()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // One set over three rows: the first brings the set's own data with its first member, the
        // other two only a member and its quantity. The quotes and the semicolon are there to be
        // carried through into the feed.
        setTable({{u"4601111111118"_s, u"Набор \"Тройка\""_s, u"Бренд"_s, u"6111201000"_s,
                   u"Носки; колготки"_s, u"4602222222226"_s, u"2"_s},
                  {QString(), QString(), QString(), QString(), QString(), u"4603333333334"_s, u"3"_s},
                  {QString(), QString(), QString(), QString(), QString(), u"4604444444442"_s, u"1"_s}});
        // The two waves word the same success differently, one speaking of set cards and the other
        // of product cards, so a shared text would break one of them.
        QCOMPARE(form->SaveSetCards(1), wave == 3
                                            ? u"Карточки наборов успешно отправлены на модерацию. Присвоен "
                                              u"feed_id feed-1"_s
                                            : u"Карточки товаров успешно отправлены на модерацию. Присвоен "
                                              u"feed_id feed-1"_s);
        compareGolden(u"w%1_sets"_s.arg(wave), lastFeed());
    }

    void oneCardFeeds_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("name");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            const QString p = u"w"_s + QString::number(wave) + u"_card_"_s;
            // oneCardFeeds reads the variant from the name's ending, or from "set" anywhere in it,
            // so a new name must not contain one of these words by accident.
            for (const char* n : {"unit", "existing", "technical", "set", "set_described", "reason"})
                QTest::newRow(w + n) << wave << p + QString::fromLatin1(n);
        }
        QTest::newRow("wave 4 life jacket") << 4 << u"w4_card_6307"_s;
    }
    void oneCardFeeds()
    {
        QFETCH(int, wave);
        QFETCH(QString, name);
        makeForm(wave);
        editors(wave);
        // Every variant carries these optional fields, including blanks around one number and
        // quotes inside another, so each golden file covers their cleaning and escaping.
        form->edSGR->setText(u" СГР-1 "_s);
        form->edDS->setText(u"Д-\"1\""_s);
        form->tDS->setDate(QDate(2023, 5, 17));
        form->edProduser->setText(u"ООО Швея"_s);
        if (name.endsWith(u"existing"_s))
            form->edGoodId->setText(u"1040323"_s);
        if (name.endsWith(u"technical"_s)) {
            form->cbTovarGtin->setCurrentIndex(2);
            form->cbTovarGtinSelect();
            form->acGtinBox->setEditText(kGtin1); // never sent for a technical card
        }
        // Matches both "set" and "set_described". The kind handler runs first and the GTIN is
        // typed again after it, so the feed does not depend on what the handler leaves in the box.
        if (name.contains(u"set"_s)) {
            form->cbTovarGtin->setCurrentIndex(1);
            form->cbTovarGtinSelect();
            form->acGtinBox->setEditText(kGtin1);
            form->mmNK->setPlainText(u"Набор колготок"_s);
            form->mmSostavNabor->setPlainText(u"Колготки (2 шт.)"_s);
            form->edKolNabor->setText(u"2"_s);
            // Only the plain set lists its members in the small table: two rows under the titles.
            // The described one has just the composition text and the quantity.
            if (!name.endsWith(u"described"_s)) {
                form->sgNabor->setRowCount(3);
                form->sgNabor->setRows(1, {u"4602222222226"_s, u"2"_s});
                form->sgNabor->setRows(2, {u"4603333333334"_s, u"1"_s});
            }
        }
        if (name.endsWith(u"reason"_s)) {
            form->cbNoSert->setChecked(true);
            form->cbNoSertClick();
            form->edOtkP->setCurrentIndex(2);
        }
        // Changes the group, runs its handler and only then looks up the full code, as editors
        // does, because the second list depends on the first.
        if (name.endsWith(u"6307"_s)) {
            form->cbTnved_G->setCurrentIndex(itemBeginning(form->cbTnved_G, u"6307"_s));
            form->cbTnved_GChange();
            form->edTNVED->setCurrentIndex(itemBeginning(form->edTNVED, u"6307200000"_s));
            form->mmNK->setPlainText(u"Жилет спасательный"_s);
        }
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        compareGolden(name, lastFeed());
    }

    // "Сохранить все в черновиках" through the window: the check, the question, the
    // feed with flag 0 and the feed's status after the pause.
    void draftsOfTheWholeTable_data() { addWaves(); }
    void draftsOfTheWholeTable()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // The first feed of a test gets the id feed-1, so its status can be set up before the feed
        // is sent.
        catalogue->setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        table(wave, {baseRow(wave)});
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbDraftAllClick();
        QCOMPARE(prompt->texts().value(0), u"Вы действительно хотите сохранить черновики всех карточек?"_s);
        QCOMPARE(prompt->texts().value(1),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        // The question, the success text and one more for the feed's status. The third is only
        // counted, not compared.
        QCOMPARE(prompt->texts().size(), 3);
        QVERIFY(lastFeed().contains(u"\"moderation\":0"_s));
        // A single wait of 3000 ms, recorded by the hook, belongs to the status request that
        // follows the feed.
        QCOMPARE(pauses, QList<int>{3000});
    }

    // A failed draft among good ones is told together with the ids that went.
    void draftsToModerationTellEveryFailure_data() { addWaves(); }
    void draftsToModerationTellEveryFailure()
    {
        QFETCH(int, wave);
        makeForm(wave);
        catalogue->addSamples();
        // In the card list mode this case uses column 5 for the status and column 6 for the
        // catalogue id, and gives no other cells.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(4);
        // The second draft is unknown to the catalogue, the third goes after its failure.
        const QStringList ids{u"1040321"_s, u"999"_s, u"1060601"_s};
        for (int r = 1; r <= 3; ++r) {
            form->sgNK->setCells(5, r, u"Черновик"_s);
            form->sgNK->setCells(6, r, ids[r - 1]);
        }
        // The failure in the middle must not stop the run: 1060601 still goes out after 999 is
        // refused. The text lists the sent ids first, then each failure with its code and reason.
        QCOMPARE(form->SaveModerationDraft(),
                 u"Не все карточки отправлены на модерацию\r\nОтправлены:\r\n1040321\r\n1060601\r\n"
                 u"Не отправлены:\r\nID 999: Ошибка (404) Запрашиваемая информация не найдена\r\n"_s);
    }

    // ---- signing

    // 25 waiting cards are signed in portions of 10, 10 and 5; every signature verifies
    // over the document's bytes as handed out, at the fake and with openssl.
    void signingInPortions_data() { addWaves(); }
    void signingInPortions()
    {
        QFETCH(int, wave);
        // A key pair made for this test inside the session's own folder. If it can't be made, the
        // case stops here with the signer's error instead of failing later on a signature.
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        makeForm(wave);
        // The lambda keeps a reference to the local signer, so the form must not sign anything
        // after this function returns.
        form->host.sign = [&signer](const QByteArray& data) { return signer.sign(data, false); };
        catalogue->setListed(FakeCatalogue::goodsOfCodes({wave == 3 ? u"6111"_s : u"6203"_s}, 25));
        form->cbStatusNK->setCurrentIndex(form->cbStatusNK->findText(u"Любой статус"_s));
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 26);
        prompt->clearRecord();
        form->sbSignAllClick();
        // Each upload is a JSON array with one element per signed card, so the array lengths give
        // the portions: 10, 10 and 5.
        QList<int> sizes;
        for (const QByteArray& u : catalogue->uploads())
            sizes << int(json::parse(u.toStdString()).size());
        QCOMPARE(sizes, (QList<int>{10, 10, 5}));
        QCOMPARE(catalogue->signaturesVerified(), 25);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        QCOMPARE(prompt->texts(), QStringList{u"Все карточки успешно подписаны"_s});
        // Takes one card from the last, smaller portion to look at the upload itself: the XML sent
        // back must equal the document's bytes, and the signature must verify over those same
        // bytes.
        const json first = json::parse(catalogue->uploads().last().toStdString()).at(0);
        const QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(first["base64Xml"].get<std::string>()));
        QCOMPARE(xml, catalogue->documentOf(QString::fromStdString(first["goodId"].get<std::string>())));
        QVERIFY(testsupport::cms::opensslVerifiesDetached(
            QByteArray::fromStdString(first["signature"].get<std::string>()), xml, home->path()));
    }

    // Without a signature nothing is posted; a refused publication is no success.
    void signingFailures_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("failure");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            QTest::newRow(w + "no certificate") << wave << u"unsigned"_s;
            QTest::newRow(w + "refused upload") << wave << u"refused"_s;
        }
    }
    void signingFailures()
    {
        QFETCH(int, wave);
        QFETCH(QString, failure);
        makeForm(wave);
        // A null string stands for a signer that could not sign. In the other case any fixed text
        // will do, because the upload is refused anyway.
        form->host.sign = [&failure](const QByteArray&) {
            return failure == "unsigned"_L1 ? QString() : u"c2lnbmF0dXJl"_s;
        };
        if (failure == "refused"_L1)
            catalogue->refuseUploads(1);
        // Three cards fit into one portion, so refusing a single upload covers them all.
        catalogue->setListed(FakeCatalogue::goodsOfCodes({wave == 3 ? u"6111"_s : u"6203"_s}, 3));
        form->cbStatusNK->setCurrentIndex(form->cbStatusNK->findText(u"Любой статус"_s));
        form->sbGetAllClick();
        prompt->clearRecord();
        form->sbSignAllClick();
        QVERIFY2(!prompt->texts().contains(u"Все карточки успешно подписаны"_s),
                 qPrintable(prompt->texts().join('|')));
        // The refused upload is only checked for the absence of the success text; its exact
        // message is not fixed here.
        if (failure == "unsigned"_L1) {
            QCOMPARE(catalogue->uploads().size(), 0);
            QCOMPARE(prompt->texts(), QStringList{u"Ошибка при подписании карточек"_s});
        }
    }

    // ---- lookup

    void lookupOfAnOwnCard_data() { addWaves(); }
    void lookupOfAnOwnCard()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // Wave 4 looks up a code of another group than its base row, so both code lists have to
        // follow the card that was read.
        const QString code = wave == 3 ? u"6111201000"_s : u"6307200000"_s;
        // The number and date of a document share one value, split by ":::". The certificate's
        // second part is no date on purpose, and the size appears in two attributes to see which
        // one wins.
        catalogue->store().add(card(
            u"04607777777778"_s, 7070707,
            json::array({attr(557, "ВЗРОСЛЫЙ"), attr(14013, "МУЖСКОЙ"),
                         attr(13933, code.toUtf8().constData()), attr(15435, "50"), attr(35, "52", "РОССИЯ"),
                         attr(23557, "Д-9:::2024-02-03"), attr(23561, "С-9:::не дата"), attr(2630, "RU"),
                         attr(13914, "M-1", "Модель"), attr(2504, "Бренд")})));
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(2);
        // The double click takes the GTIN from column 1 of the current row, so the row has to be
        // selected before the handler is called.
        form->sgNK->setCells(1, 1, u"04607777777778"_s);
        form->sgNK->setRow(1);
        form->sgNKDblClick();
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);
        QCOMPARE(form->edSearch->text(), u"04607777777778"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"04607777777778"_s);
        // The GTIN of an existing card is locked, unlike the empty box that
        // lookupOfACardWithoutGtin expects to be open.
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), u"7070707"_s);
        QVERIFY(form->edTNVED->currentText().startsWith(code));
        QVERIFY(form->cbTnved_G->currentText().startsWith(code.left(4)));
        QCOMPARE(form->cbAge->currentText(), u"ВЗРОСЛЫЙ"_s);
        QCOMPARE(form->cbPol->currentText(), u"МУЖСКОЙ"_s);
        QCOMPARE(form->ACcbSize->currentText(), u"52"_s); // the later of 15435 and 35
        QCOMPARE(form->acCbSizeType->currentText(), u"РОССИЯ"_s);
        QCOMPARE(form->edDS->text(), u"Д-9"_s);
        // 2024-02-03 is read year first, so the day is 3 February and not 2 March.
        QCOMPARE(form->tDS->date(), QDate(2024, 2, 3));
        QCOMPARE(form->edSS->text(), u"С-9"_s);
        // A date that can't be read falls back to 1 January 2020 and the document number is kept.
        // This differs from a bad date in the table, which loads as an empty field.
        QCOMPARE(form->tSS->date(), QDate(2020, 1, 1));
        QVERIFY(form->ACcbCountry->currentText().contains(u"RU"_s));
        QCOMPARE(form->cbArtikul->currentText(), u"Модель"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Бренд"_s);
        // What was read back shows from its start, the TN VED code's digits first.
        for (const QLineEdit* edit : form->findChildren<QLineEdit*>())
            if (!qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()))
                QVERIFY2(edit->cursorPosition() == 0,
                         qPrintable((qobject_cast<const QComboBox*>(edit->parentWidget())
                                         ? edit->parentWidget()->objectName()
                                         : edit->objectName()) +
                                    u": "_s + edit->text()));
    }

    // A card saved as a draft from the editor, opened again from the card list, comes
    // back with its brand and category, and its change goes out as that card's edit.
    void aSentCardReadsBackAndIsChanged_data() { addWaves(); }
    void aSentCardReadsBackAndIsChanged()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // Makes the fake keep the cards it is sent, so the one saved below can be found in the
        // list and opened.
        catalogue->keepFeeds();
        editors(wave);
        form->ACcbBrand->setEditText(u"Ромашка-Текс"_s);
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue->feeds().size(), 1);

        QVERIFY(openListedCard(*form, *prompt, kGtin1));
        QCOMPARE(form->edGoodId->text().isEmpty(), false);
        QCOMPARE(form->ACcbBrand->currentText(), u"Ромашка-Текс"_s);
        QCOMPARE(form->cbKategoriya->currentText(), baseRow(wave).value(17));

        form->edArtikul->setText(u"X-2"_s);
        prompt->clearRecord();
        // This save concerns a card the catalogue already has, so a question comes first and the
        // success text second, which is why value(1) is compared below.
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue->feeds().size(), 2);
        const json sent = json::parse(catalogue->feeds().last().toStdString()).at(0);
        // dump() writes a number without quotes, so the comparison also fails if the id is sent as
        // a JSON string.
        QCOMPARE(QString::fromStdString(sent.at("good_id").dump()), form->edGoodId->text());
        // The raw string holds the start of the article's attribute exactly as it is sent, so key
        // order counts here too.
        QVERIFY2(lastFeed().contains(uR"({"attr_id":13914,"attr_value":"X-2")"_s), qPrintable(lastFeed()));
        QVERIFY2(prompt->texts().value(1).startsWith(u"Черновик карточки"_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    // A catalogue card without "identified_by": wave 3 refuses the answer, wave 4
    // reads the card and leaves the GTIN box empty and open for one.
    void lookupOfACardWithoutGtin_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<bool>("read");
        QTest::newRow("wave 3") << 3 << false;
        QTest::newRow("wave 4") << 4 << true;
    }
    void lookupOfACardWithoutGtin()
    {
        QFETCH(int, wave);
        QFETCH(bool, read);
        makeForm(wave);
        json c = card(u"04607777777778"_s, 7070707, json::array({attr(2504, "Бренд")}));
        // card() always adds the identifier, so it is removed afterwards; the store is then given
        // the GTIN as a separate key, since the card no longer carries one.
        c.erase("identified_by");
        catalogue->store().set(u"04607777777778"_s, c);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(1, 1, u"04607777777778"_s);
        form->sgNK->setRow(1);
        // Taken before the lookup because wave 3 must leave the editor untouched, whatever name
        // the form starts with.
        const QString nameBefore = form->mmNK->toPlainText();
        form->sgNKDblClick();
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);
        QCOMPARE(prompt->texts(),
                 read ? QStringList() : QStringList{u"Ошибка в структуре принятых данных"_s});
        QCOMPARE(form->edGoodId->text(), read ? u"7070707"_s : QString());
        // A refused answer leaves the editor as it was.
        QCOMPARE(form->mmNK->toPlainText(), read ? u"Брюки рабочие мужские"_s : nameBefore);
        QCOMPARE(form->acGtinBox->currentText(), QString());
        if (read)
            QVERIFY(form->acGtinBox->isEnabled());
    }

    // Another producer's card starts a new technical card that edits no catalogue card.
    void technicalCardFromAnotherProducer_data() { addWaves(); }
    void technicalCardFromAnotherProducer()
    {
        QFETCH(int, wave);
        makeForm(wave);
        // The false marks the card as not the producer's own, which sends the lookup to
        // /v3/product instead of the /v3/feed-product used for own cards.
        catalogue->store().add(card(u"04608888888885"_s, 8080808, json::array({attr(13933, "6203421100")})),
                               false);
        QVERIFY(form->NewTechKart(u"04608888888885"_s));
        QCOMPARE(http->last().path, u"/v3/product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // Neither the GTIN nor the catalogue id may be carried over: with the id left in place,
        // saving would edit the other producer's card instead of making a new one.
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QCOMPARE(form->edGoodId->text(), QString());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка (новая)"_s);
    }

    void lookupFailures_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("retryAfter"); // "-" none
        QTest::addColumn<QString>("message");
        for (int wave : {3, 4}) {
            const QByteArray w = "wave " + QByteArray::number(wave) + " ";
            // Status 200 sets no limit, and the fake's store is empty, so the answer arrives
            // normally but holds no card. The retryAfter value is not used in this case.
            QTest::newRow(w + "unknown")
                << wave << 200 << u""_s
                << u"GTIN 4601234567890 не найден в системе. Попробуйте повторить запрос "
                   u"позже"_s;
            QTest::newRow(w + "429 with retry-after")
                << wave << 429 << u"37"_s
                << u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны "
                   u"GS1\r\nСледующую "
                   u"карточку получится создать через 37 сек."_s;
            // Without a wait of the catalogue's the refusal is told as any other code.
            QTest::newRow(w + "429 without retry-after")
                << wave << 429 << u"-"_s << u"Ошибка (429). Превышен лимит запросов к API"_s;
        }
    }
    void lookupFailures()
    {
        QFETCH(int, wave);
        QFETCH(int, status);
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        makeForm(wave);
        if (status == 429) {
            // Only one request is limited. A null string stands for an answer without the header,
            // and "-" is just the table's way of writing that.
            catalogue->limitRate(1, retryAfter == "-"_L1 ? QString() : retryAfter);
            // Only the wait is a question; a refusal without one is a plain message.
            if (retryAfter != "-"_L1)
                prompt->expectAnswer(platform::ModalResult::OK);
        }
        // All three failures must return false, so the caller can tell that no technical card was
        // started.
        QVERIFY(!form->NewTechKart(kGtin1));
        QCOMPARE(prompt->texts(), QStringList{message});
    }

    // ---- the window

    void screenshotOfTheEditor_data() { addWaves(); }
    void screenshotOfTheEditor()
    {
        QFETCH(int, wave);
        makeForm(wave);
        editors(wave);
        // Saves the card first so that the picture shows the editor together with a filled table
        // row.
        form->sbSaveGtinClick();
        form->resize(1280, 1000);
        testsupport::screenshot(form.get(), u"lp%1v_editor.png"_s.arg(wave));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp file; it must
// stay after the class definition.
TEXTORIAN_TEST_MAIN(TestClothingWavesSend)
#include "tst_clothingwavesend.moc"
