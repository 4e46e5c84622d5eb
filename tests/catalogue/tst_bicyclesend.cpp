/*
 * Runs the bicycle card form through Qt Test with a fake catalogue behind it and checks what it
 * sends, refuses and reads back. Before each test function and data row, init() builds a new
 * session, HTTP fake, catalogue and form; cleanup() takes them down again. Tests fill either the
 * single-card editors or the working table through shared helpers, then call the form's methods or
 * click its buttons. Results are read from the recorded feeds and requests, the prompt texts and
 * the form's own widgets. The fakes must be in place before the form is shown, and prompt answers
 * must be queued before the call that asks.
 */
#include "CardFormHost.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/bicycle/VeloForm.h"
#include "catalogue/core/NkCardForm.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kInn = u"7707083893"_s;
// Both codes have 13 digits; the set case puts a zero before the second to get the 14-digit form.
const QString kGtin1 = u"4601234567890"_s;
const QString kGtin2 = u"4601234567906"_s;

using Cells = QMap<int, QString>;

// Returns an empty string when the file can't be opened, so callers first check that the result
// isn't empty. Otherwise a missing file and a feed that was never sent would compare as equal.
// Only the file's text is trimmed; stray whitespace around the feed itself still fails the
// comparison.
QString golden(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/bicycle/feeds/") + name + u".json"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// A bicycle of 8712 as the editor writes its row, with its two pairs and permits.
Cells bicycleRow()
{
    // Keys are zero-based grid columns. Columns not listed, such as 19 to 21 and 31 to 34, get no
    // cell at all; tests that need them add them through with().
    return {{0, u"8712"_s},
            {1, u"Велосипед тест"_s},
            {2, u"Вектор"_s},
            {3, u"Артикул"_s},
            {4, u"X-100"_s},
            {5, u"ВЕЛОСИПЕД BMX"_s},
            {6, u"2024"_s},
            {7, u"19"_s},
            {8, u"см"_s},
            {9, u"СТАЛЬ"_s},
            {10, u"ОБОДНАЯ"_s},
            {11, u"Все оси"_s},
            {12, u"ЖЕСТКАЯ"_s},
            {13, u"2,1"_s},
            {14, u"дюйм"_s},
            {15, u"Все оси"_s},
            {16, u"26"_s},
            {17, u"дюйм"_s},
            {18, u"Задняя ось"_s},
            {22, u"14,5"_s},
            {23, u"8712003000"_s},
            {24, u"Единица товара"_s},
            {25, u"Велосипеды без двигателя"_s},
            {26, kGtin1},
            {39, u"ВОЗДУШНЫЙ"_s}};
}

// Takes the row by value, so the base row stays unchanged. A change replaces a cell or adds a
// missing one, and an empty string blanks the cell without removing its key: {{26, QString()}}
// makes table() write an empty text into column 26.
Cells with(Cells row, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

} // namespace

// The bicycle form's catalogue documents and its table check, against the fake
// catalogue over loopback; documents compared byte for byte with golden files.
class TestBicycleSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_bicycle_frm> owner;
    // Points at the object held by owner; it must not be deleted through this pointer and is null
    // between tests.
    TNC_bicycle_frm* form = nullptr;
    // Declared before the catalogue, which is built on it and so has to go first.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;
    // Milliseconds of each wait the form asked for, in order, as noted by the pause hook.
    QList<int> pauses;

    // Matches on the start of the item text, because the items carry more than the code. There is
    // no early exit, so the last match wins, and with no match the selection silently stays as it
    // was.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            if (form->cbTnved_G->itemText(i).startsWith(code))
                form->cbTnved_G->setCurrentIndex(i);
    }
    // Puts the same values into the editors whatever the group, power included. What a group
    // leaves out therefore shows in its golden feed and not in the input.
    void editors(const QString& group)
    {
        // The group goes first, so that index 0 below is taken from the code list as it stands for
        // that group.
        chooseGroup(group);
        form->edTNVED->setCurrentIndex(0);
        form->acGtinBox->setEditText(kGtin1);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Велосипед тест"_s);
        form->ACcbBrand->setEditText(u"Вектор"_s);
        form->edRama->setText(u"19"_s);
        form->edMassa->setText(u"14,5"_s);
        form->edArtikul->setText(u"X-100"_s);
        form->edObod->setText(u"26"_s);
        form->edProfil->setText(u"2,1"_s);
        form->edPover->setText(u"250"_s);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
    }
    // Writes the rows straight into the grid under a title row. Only cells named in a row are
    // written and nothing is cleared here, which matters when a test loads a second table.
    void table(const QList<Cells>& rows)
    {
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        // One more than the data, for the titles in row 0: 500 cards need 501 grid rows, and the
        // last card sits in row 500.
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r)
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
    }
    // Empty when nothing was sent, so a comparison with a non-empty golden text fails instead of
    // reading past the list.
    QString lastFeed() const
    {
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QString() : QString::fromUtf8(feeds.last());
    }

private slots:
    void init()
    {
        startSession();
        pauses.clear();
        // The order matters: the catalogue needs the service, and the host must point at the
        // service before the form exists and can make a request.
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        owner = std::make_unique<TNC_bicycle_frm>();
        form = owner.get();
        // Code that reaches the form through the global must meet this instance; cleanup() sets it
        // back to null.
        NC_bicycle_frm = form;
        wireCardHost(*form, [] { return kInn; });
        // Only notes the wait and returns at once, so tests with waits of several seconds finish
        // immediately. It is set before FormShow() so that no real wait can slip in.
        form->pause = [this](int ms) { pauses << ms; };
        form->FormShow();
    }
    void cleanup()
    {
        // Qt Test calls this after a failed test too. The form goes first, while the fakes it
        // talks to still exist, then the catalogue, then the service under it; the session opened
        // first is closed last.
        owner.reset();
        form = nullptr;
        NC_bicycle_frm = nullptr;
        catalogue.reset();
        http.reset();
        endSession();
    }

    // The change column selects a branch in cardFeeds() by exact text, and an empty one sends the
    // editors as filled. A misspelt change would run as an unchanged card and show only as a feed
    // mismatch.
    void cardFeeds_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::newRow("an engine with its power") << u"8711"_s << QString() << u"card_8711_power"_s;
        QTest::newRow("an engine without power") << u"8711"_s << u"no power"_s << u"card_8711_no_power"_s;
        QTest::newRow("a bicycle") << u"8712"_s << QString() << u"card_8712"_s;
        QTest::newRow("a frame leaves most out") << u"8714"_s << QString() << u"card_8714"_s;
        QTest::newRow("a frame's article with the optional page")
            << u"8714"_s << u"optional"_s << u"card_8714_article"_s;
        QTest::newRow("a set of toy bicycles") << u"9503"_s << u"set"_s << u"card_9503_set"_s;
    }
    void cardFeeds()
    {
        QFETCH(QString, group);
        QFETCH(QString, change);
        QFETCH(QString, name);
        editors(group);
        // Two spaces instead of an empty text, so the case covers a blank value that isn't an
        // empty string.
        if (change == u"no power"_s)
            form->edPover->setText(u"  "_s);
        if (change == u"optional"_s)
            form->cbNotMandat->setChecked(true);
        if (change == u"set"_s) {
            form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
            // Setting the index from code doesn't emit the combo box's activated signal, so the
            // handler is called by hand. The GTIN and name are written after it, so whatever it
            // does to them can't reach the feed.
            form->cbTovarGtinSelect();
            form->acGtinBox->setEditText(kGtin1);
            form->mmNK->setPlainText(u"Набор велосипедов"_s);
            // Gives the 14-digit "04601234567906" in the first row below row 0.
            form->sgNabor->setCells(0, 1, u"0"_s + kGtin2);
            form->sgNabor->setCells(1, 1, u"2"_s);
        }
        const QString message = form->SaveModerationOne(0);
        // The fake is new for every data row, so each send gets the first id, feed-1.
        QVERIFY2(message.endsWith(u"feed-1"_s), qPrintable(message));
        QVERIFY(!golden(name).isEmpty());
        QCOMPARE(lastFeed(), golden(name));
    }

    // Every row goes out; a pair of columns only when all its cells are filled, a
    // permit only with a date that exists.
    void tableFeed()
    {
        // In the first row 31 February doesn't exist while 5 March does, so only the permit С-1
        // may go out. The second row blanks columns 15 and 18, leaving the values and units beside
        // them without their axle, and fills the engine's columns 19 to 21. The third is built
        // from nothing, so most of its columns, the GTIN among them, have no cell.
        table({with(bicycleRow(),
                    {{31, u"Д-1"_s}, {32, u"31.02.2024"_s}, {33, u"С-1"_s}, {34, u"05.03.2024"_s}}),
               with(bicycleRow(), {{0, u"8711"_s},
                                   {5, u"ВЕЛОСИПЕД С ЭЛЕКТРИЧЕСКИМ ДВИГАТЕЛЕМ"_s},
                                   {15, QString()},
                                   {18, QString()},
                                   {19, u"ЭЛЕКТРИЧЕСКИЙ"_s},
                                   {20, u"250"_s},
                                   {21, u"Вт"_s},
                                   {23, u"8711601000"_s},
                                   {25, u"Велосипеды с электрическим двигателем"_s},
                                   {26, kGtin2}}),
               Cells{{0, u"8714"_s},
                     {1, u"Рама"_s},
                     {2, u"Вектор"_s},
                     {5, u"РАМА ДЛЯ СПОРТИВНОГО ВЕЛОСИПЕДА"_s},
                     {7, u"19"_s},
                     {8, u"см"_s},
                     {9, u"СТАЛЬ"_s},
                     {22, u"2"_s},
                     {23, u"8714911004"_s},
                     {24, u"Техническая карточка"_s},
                     {25, u"Рамы для спортивных велосипедов"_s}}});
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        QVERIFY(!golden(u"table"_s).isEmpty());
        QCOMPARE(lastFeed(), golden(u"table"_s));
    }

    // With the participant's key the table goes with it and without the token; one
    // card always goes with the token.
    void theTableGoesWithTheKey()
    {
        // The fake and the form get the same key, each on its own side.
        catalogue->setApiKey(u"key-1"_s);
        form->ApiKeyGS = u"key-1"_s;
        table({bicycleRow()});
        // The argument decides the wording as well: 0 reports drafts created, as in tableFeed(),
        // and 1 reports cards sent to moderation.
        QCOMPARE(form->SaveModerationAll(1),
                 u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        const testsupport::RecordedRequest byTable = http->requests().last();
        QCOMPARE(byTable.param(u"apikey"_s), u"key-1"_s);
        QVERIFY(!byTable.hasHeader("Authorization"));
        // The key is still set on the form, so the different request below comes from the
        // single-card path and not from changed settings.
        editors(u"8712"_s);
        QVERIFY(form->SaveModerationOne(1).startsWith(u"Карточка товара успешно создана"_s));
        const testsupport::RecordedRequest byCard = http->requests().last();
        QCOMPARE(byCard.path, u"/v3/feed"_s);
        // A null QString equals an empty one, so this holds for a parameter that is absent or
        // blank.
        QCOMPARE(byCard.param(u"apikey"_s), QString());
        QCOMPARE(byCard.header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // ---- the check before a table is sent

    void tableCheckRefuses_data()
    {
        // The 2 inside each message is the grid row of the bad card: the titles are row 0, the
        // good card row 1.
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a simplified stock card's group")
            << Cells{{0, u"87"_s}}
            << u"Для маркировки допустимы группы ТН ВЭД 8711, 8712, 8714 и 9503 \r\nПервая строка с неверной "
               u"группой 2 "
               u"ТН ВЭД: 87\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        QTest::newRow("a set")
            << Cells{{24, u"Набор"_s}}
            << u"Для маркировки допустимо создание карточек товаров и технических карточек \r\nПервая строка "
               u"с "
               u"неверным признаком 2 Признак: Набор\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
    }
    void tableCheckRefuses()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, message);
        // A good row comes first, so the reported number and the selected row must come from
        // finding the bad one, not from a default.
        table({bicycleRow(), with(bicycleRow(), changes)});
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(form->sgNK->Row(), 2);
    }

    void aPacketHoldsAtMost500Cards()
    {
        QList<Cells> rows;
        // Every row carries the same GTIN and the check below still passes, so a repeated GTIN is
        // no ground for refusal.
        for (int i = 0; i < 500; ++i)
            rows << with(bicycleRow(), {{1, u"Велосипед\\тест\r\n"_s}});
        table(rows);
        QVERIFY(form->CheckTabNK());
        // The check rewrites the table as it goes: the backslash becomes a slash, and CR and LF
        // become one space each, hence two spaces at the end. Looking at row 500 shows that the
        // rewrite reaches the last card.
        QCOMPARE(form->sgNK->Cells(1, 500), u"Велосипед/тест  "_s);
        // One card over the limit; the table is loaded again because the grid doesn't follow this
        // list.
        rows << bicycleRow();
        table(rows);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts().last(),
                 u"Количество карточек в одном пакете не может превышать 500\r\nРазделите таблицу на части и "
                 u"попробуйте снова"_s);
    }

    // 250 missing GTINs come in portions of 100, 100 and 50 with a pause between.
    void missingGtinsInPortions()
    {
        catalogue->generateFresh();
        QList<Cells> rows;
        for (int i = 0; i < 250; ++i)
            rows << with(bicycleRow(), {{26, QString()}});
        // Row 251 is a technical card without a GTIN. It is not counted in the question, which
        // says 250, and its cell must stay empty.
        rows << with(bicycleRow(), {{24, u"Техническая карточка"_s}, {26, QString()}});
        table(rows);
        // Queued beforehand, because the question is asked and answered inside CheckTabNK().
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 250?"_s);
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 50}));
        // Three portions give two waits: none follows the last one. The hook from init() records
        // them without waiting.
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        for (int r = 1; r <= 250; ++r)
            QVERIFY(!form->sgNK->Cells(26, r).isEmpty());
        QVERIFY(form->sgNK->Cells(26, 251).isEmpty());
    }

    // ---- cards read back

    // A card of the catalogue into the editors: its group first, then every attribute
    // with its type; a card read may be a set, so the set type is offered.
    void aCardReadBack()
    {
        catalogue->store().add(testsupport::CardStore::fixture(u"bicycle/bicycle"_s));
        QVERIFY(form->GetOneTovarGS1(u"04601234567913"_s, 1));
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"8711"_s));
        QVERIFY(form->edTNVED->currentText().startsWith(u"8711601000: "_s));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QVERIFY(form->cbTovarGtin->findText(u"Набор"_s) >= 0);
        QCOMPARE(form->acGtinBox->currentText(), u"04601234567913"_s);
        // A card read from the catalogue locks its GTIN against editing.
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), u"2040511"_s);
        // Held as plain QWidget pointers so that one loop can check combo boxes, line edits and
        // the memo alike.
        const QList<QPair<QWidget*, QString>> shown = {
            {form->mmNK, u"Велосипед с электрическим двигателем Вектор"_s},
            {form->ACcbVid, u"ВЕЛОСИПЕД С ЭЛЕКТРИЧЕСКИМ ДВИГАТЕЛЕМ"_s},
            {form->edArtikul, u"E-5"_s},
            {form->cbArtikul, u"Модель"_s},
            {form->acbGod, u"2023"_s},
            {form->edRama, u"20"_s},
            {form->cbTipRR, u"дюйм"_s},
            {form->cbRama, u"АЛЮМИНИЙ"_s},
            {form->acbTormoz, u"ДИСКОВАЯ"_s},
            {form->cbTormozTip, u"Задняя ось"_s},
            {form->cbVilka, u"ПРУЖИННАЯ"_s},
            {form->cbProfilEi, u"мм"_s},
            {form->edProfil, u"50"_s},
            {form->accbProfilType, u"Передняя ось"_s},
            {form->cbObodEi, u"дюйм"_s},
            {form->edObod, u"27,5"_s},
            {form->cbDvig, u"ЭЛЕКТРИЧЕСКИЙ"_s},
            {form->edPover, u"250"_s},
            {form->cbPoverEi, u"Вт"_s},
            {form->edMassa, u"21"_s},
            {form->acbAmort, u"ГИДРАВЛИЧЕСКИЙ"_s},
            {form->ACcbCountry, u"156: КИТАЙ (CN|CHN)"_s},
            {form->edDS, u"ЕАЭС N RU Д-CN.АБ12.В.00001/24"_s},
        };
        for (const auto& [w, text] : shown) {
            // Stays empty for a widget of another kind, so an entry the loop can't read fails the
            // comparison instead of passing unnoticed.
            QString now;
            if (auto* box = qobject_cast<QComboBox*>(w))
                now = box->currentText();
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                now = edit->text();
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                now = memo->toPlainText();
            QCOMPARE(now, text);
        }
        QCOMPARE(form->tDS->date(), QDate(2024, 3, 5));
    }

    // A simplified stock card only shows in its dialog; the editor keeps its type.
    void aSimplifiedStockCardIsOnlyShown()
    {
        TVeloForm velo;
        int shown = 0;
        // The hook holds references to velo and shown, so it may run only while this function
        // does.
        form->stockCard = [&](const NkCardAnswers::Card& card) {
            velo.fill(card);
            ++shown;
        };
        catalogue->store().add(testsupport::CardStore::fixture(u"bicycle/stock"_s));
        // Taken before the read, to compare with afterwards.
        const QString type = form->cbTovarGtin->currentText();
        QVERIFY(form->GetOneTovarGS1(u"04601234567920"_s, 2));
        QCOMPARE(shown, 1);
        QCOMPARE(form->cbTovarGtin->currentText(), type);
        // Brand and article do reach the main editors as well as the dialog; it is the card type
        // that stays.
        QCOMPARE(form->ACcbBrand->currentText(), u"Орион"_s);
        QCOMPARE(form->edArtikul->text(), u"Д-3"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"Модель / Артикул"_s);
        QCOMPARE(velo.edModelOst->text(), u"Д-3"_s);
        QCOMPARE(velo.edBrandOst->text(), u"Орион"_s);
        QCOMPARE(velo.cbVidOst->currentText(), u"ВЕЛОСИПЕД ТРЕХКОЛЕСНЫЙ"_s);
        QVERIFY(velo.rb95->isChecked());
        velo.show();
        testsupport::screenshot(&velo, u"bicycle_velo_form.png"_s);
    }

    // "Отправить все на модерацию" checks the working table as the user left it: the
    // group column is not rewritten from the ten-digit code first, so a simplified
    // stock card's "87" is still refused and the column keeps its title.
    void sendingAllKeepsTheGroupColumn()
    {
        // Column 23 still holds 8712003000, so a group rebuilt from it would turn into 8712 and
        // pass the check.
        table({with(bicycleRow(), {{0, u"87"_s}})});
        const QString title = form->sgNK->Cells(0, 0);
        form->sbAllModerationClick();
        QCOMPARE(form->sgNK->Cells(0, 1), u"87"_s);
        QCOMPARE(form->sgNK->Cells(0, 0), title);
        // One prompt, and it is the refusal: the check stops the send before the confirmation
        // question, so no answer is queued here.
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->texts().first().startsWith(u"Для маркировки допустимы группы ТН ВЭД"_s),
                 qPrintable(prompt->texts().first()));
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // The user types on into the article while the window waits after a send, before
    // the feed's status (the wait runs its time here, the last keys still queued as it
    // ends): the wait takes none of it, then or later, so the article keeps what the
    // card went with; the status is asked once and its box comes once.
    void typingThroughTheSendsWaitChangesNothing()
    {
        platform::setWaitScale(0.01);
        // A failed check returns from the function early; the guard sets the scale back to 0 on
        // that path too, so later tests don't wait.
        const auto unscale = qScopeGuard([] { platform::setWaitScale(0); });
        // Replaces the recording hook with one that really waits. The zero timer fires once events
        // are processed, which puts the typing inside the wait and not before it.
        form->pause = [this](int ms) {
            pauses << ms;
            QTimer::singleShot(0, form, [this] {
                // These keys are delivered at once, within the wait. The ones posted below go
                // through the event queue, which takes ownership of each event, and can still be
                // pending when the wait ends.
                QTest::keyClicks(form->edArtikul, u"B123456789"_s);
                for (const QChar c : u"ABCDEF"_s)
                    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                        QCoreApplication::postEvent(
                            form->edArtikul, new QKeyEvent(type, c.unicode(), Qt::NoModifier, QString(c)));
            });
            platform::pumpWait(ms);
        };
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        editors(u"8712"_s);
        form->edArtikul->setFocus();
        QTest::mouseClick(form->sbModerationOne, Qt::LeftButton);
        // Delivers whatever is still queued, so that a late key would show in the checks that
        // follow.
        QCoreApplication::processEvents();
        // Without this wait no key would have been typed and the checks below would prove nothing.
        QCOMPARE(pauses.size(), 1);
        QCOMPARE(form->edArtikul->text(), u"X-100"_s);
        QCOMPARE(http->hits(u"GET"_s, u"/v3/feed-status"_s), 1);
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.at(1).startsWith(u"Статус фида: "_s), qPrintable(texts.join(u" | "_s)));
        QVERIFY(lastFeed().contains(u"X-100"_s));
        QVERIFY(!lastFeed().contains(u"B123"_s));
    }

    // The question before the whole table goes to moderation is a confirmation; the
    // drafts button asks with a warning. Cancel sends nothing.
    void sendingAllAsksForAConfirmation()
    {
        // Finds the first prompt with exactly this text. If it was never asked the result is -1,
        // which is why the type is handled as an int.
        const auto typeOf = [this](const QString& text) {
            for (const platform::PromptRequest& r : prompt->requests())
                if (r.text == text)
                    return int(r.type);
            return -1;
        };
        table({bicycleRow()});
        // Each click asks once and uses up one answer, so Cancel is queued again before the second
        // button.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbAllModerationClick();
        QCOMPARE(typeOf(u"Вы действительно хотите отправить все карточки на модерацию?"_s),
                 int(platform::MsgType::Confirmation));
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbDraftAllClick();
        QCOMPARE(typeOf(u"Вы действительно хотите сохранить черновики всех карточек?"_s),
                 int(platform::MsgType::Warning));
        // Checked after both buttons, so it covers the moderation and the drafts path together.
        QVERIFY(catalogue->feeds().isEmpty());
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included here, after
// the full declaration.
TEXTORIAN_TEST_MAIN(TestBicycleSend)
#include "tst_bicyclesend.moc"
