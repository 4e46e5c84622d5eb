/*
 * Runs the catalogue code of the session window against an in-process HTTP fake and compares the
 * results with fixed texts, colours, cell values and request paths. A test first puts cards or
 * scripted answers into the fake, then calls `suzCatalogue()` or clicks its button, and finally
 * reads the report lines, the grids, the recorded prompts and the recorded requests. The fakes and
 * the session are rebuilt around each test and each data row, so cards, limits and requests do not
 * carry over. Prompt answers and rate limits have to be set up before the call, because the call
 * uses them while it runs.
 */
#include "app/Markirovka.h"
#include "catalogue/core/SuzCatalogue.h"
#include "common/Shoes.h"
#include "operator/InfoKM.h"
#include "operator/SUZ_Form.h"
#include "orders/OrderEntryPart.h"
#include "orders/SuzOrders.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/FakeCatalogue.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {
// GTINs are held in their 14-character form. Where a test needs the 13-digit EAN it drops the
// leading zero, so 04601234567890 becomes 4601234567890.
const QString kDress = u"04601234567890"_s;
const QString kSet = u"04602222222226"_s;
const QString kOthers = u"04603333333334"_s;

// Gives a report label its expected width: "Цвет:" has 5 characters and gets 35 blanks.
// `leftJustified` does not cut by default, so a label longer than 40 comes back unchanged.
QString pad(const QString& s)
{
    return s.leftJustified(40, u' ');
}
} // namespace

// The session window's catalogue part against the fake catalogue: the card report in
// the code-information window, the search button beside the GTIN box, and the card
// data of a code-grid row with the rate-limit wait.
class TestSuzCatalogue : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to `http`, so it must be destroyed first. Declaring it after `http`
    // gives that order, and `cleanup()` keeps it too.
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;

    // Takes a fixture card and stores it as the producer's own or as somebody else's. With `links`
    // the page and picture addresses are written into the JSON before the card is stored, using
    // the card's first `identified_by` value as the GTIN. The fixture therefore needs a string
    // value in that place.
    void addCard(const QString& name, bool own = true, bool links = true)
    {
        json card = testsupport::CardStore::fixture(name);
        if (links) {
            const QString gtin = QString::fromStdString(card["identified_by"][0]["value"].get<std::string>());
            card["good_url"] = catalogue->goodUrl(gtin).toStdString();
            card["good_img"] = catalogue->goodImg(gtin).toStdString();
        }
        catalogue->store().add(card, own);
    }
    QStringList reportLines() const
    {
        QStringList out;
        for (const auto& l : InfoKM->report.lines)
            out << l.text;
        return out;
    }
    // Returns the colour of the first line whose whole text matches. A missing line gives an
    // invalid `QColor`, which equals no real colour, so a colour comparison also fails when the
    // line was never written.
    QColor colourOf(const QString& text) const
    {
        for (const auto& l : InfoKM->report.lines)
            if (l.text == text)
                return l.color;
        return {};
    }
    // A page that is not in the tab widget has index -1, for which `isTabVisible` returns false,
    // so it counts as hidden.
    bool tabShown(QWidget* tab) const { return InfoKM->pcInfo->isTabVisible(InfoKM->pcInfo->indexOf(tab)); }

private slots:
    // QtTest runs this before each test function and each data row. The catalogue host is pointed
    // at the fake before the forms are created, so code that runs while they are built already
    // finds the fake. The token set at the end is the one `cardReport` looks for in the
    // Authorization header.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        createForms();
        Shoes::TokenCRPT = u"operator-token-0123456789"_s;
    }
    // The session ends while both fakes still exist, so closing it cannot meet a destroyed
    // service. The catalogue goes before the HTTP service it refers to.
    void cleanup()
    {
        endSession();
        catalogue.reset();
        http.reset();
    }

    // The report of a card with two packaging entries: each header once, both
    // entries, labels padded to 40 (a longer one followed directly by its value), long
    // lines wrapped at 87; the card's page and picture in their tabs.
    void cardReport()
    {
        addCard(u"dress"_s);
        suzCatalogue()->InfoOneTovarGS1(kDress, 0);
        // The GTIN is passed with 14 characters, but the window shows the 13-digit EAN without the
        // leading zero.
        QCOMPARE(InfoKM->edEanT->text(), kDress.mid(1));
        const QStringList lines = reportLines();
        const QString packages =
            u"-----------------------  Информация об упаковках ---------------------------"_s;
        const QString attributes =
            u"--------------------------- Реквизиты товара -------------------------------"_s;
        // Two packaging entries must not repeat the header, hence a count and not just a check
        // that the line is there.
        QCOMPARE(lines.count(packages), 1);
        QCOMPARE(lines.count(attributes), 1);
        QCOMPARE(colourOf(packages), QColor(128, 0, 0));
        // The seven lines after the header are compared as one block: a blank, two lines for each
        // of the two entries, the next header and its blank. An extra or misplaced line between
        // the sections fails here.
        const qsizetype first = lines.indexOf(packages);
        QCOMPARE(lines.mid(first + 1, 7),
                 (QStringList{QString(), pad(u"Глобальный штрих-код GTIN:"_s) + u"04601234567890"_s,
                              pad(u"Уровень упаковки:"_s) + u"Потребительская (trade-unit) 1 шт."_s,
                              pad(u"Глобальный штрих-код GTIN:"_s) + u"14601234567897"_s,
                              pad(u"Уровень упаковки:"_s) + u"Транспортная (box) 10 шт."_s, attributes,
                              QString()}));
        QCOMPARE(lines.mid(0, 4), (QStringList{QString(), QString(), u" "_s,
                                               u"           ИНФОРМАЦИЯ О КАРТОЧКЕ ИЗ ГС1 РУС"_s}));
        QVERIFY(lines.contains(pad(u"Наименование товара:"_s) + u"Платье женское \"Лето\" синее"_s));
        QVERIFY(lines.contains(pad(u"ID товара в каталоге:"_s) + u"1040321"_s));
        QVERIFY(lines.contains(pad(u"Статус в каталоге:"_s) + u"Опубликована"_s));
        QVERIFY(lines.contains(pad(u"Назначение карточки:"_s) + u"Единица товара"_s));
        QVERIFY(lines.contains(pad(u"Дата создания карточки:"_s) + u"2024-02-01T10:15:00+03:00"_s));
        QVERIFY(!lines.contains(pad(u"Дата последнего изменения:"_s))); // an empty date is left out
        QVERIFY(lines.contains(pad(u"Цвет:"_s) + u"синий"_s));          // a blank unit is not added
        // This label is longer than 40 characters, so the value 46 RU follows the colon with no
        // blank between them.
        QVERIFY(lines.contains(u"Размер изделия по классификации, указанной на этикетке:46 RU"_s));
        // Searched by its beginning, because the composition is too long for one line and its end
        // moves to the next one.
        const auto composition = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith(pad(u"Состав:"_s) + u"хлопок 80%"_s);
        });
        QVERIFY2(composition != lines.end(), qPrintable(lines.join(u'\n')));
        // A full line holds 87 characters: 40 for the label column and 47 for the value. The
        // continuation keeps the value column by starting with 40 blanks, and must have some text
        // after them.
        QCOMPARE(composition->size(), 87);
        QVERIFY((composition + 1)->startsWith(QString(40, u' ')));
        QVERIFY((composition + 1)->size() <= 87 && (composition + 1)->size() > 40);
        QVERIFY(lines.contains(
            u"============================================================================="_s));
        QVERIFY(tabShown(InfoKM->tsKatalog));
        QVERIFY(InfoKM->wbKatalog->toHtml().contains(catalogue->goodUrl(kDress)));
        QVERIFY(tabShown(InfoKM->tsFoto));
        QVERIFY(InfoKM->reKod->toPlainText().contains(u"ИНФОРМАЦИЯ О КАРТОЧКЕ ИЗ ГС1 РУС"_s));
        const auto requests = http->requests();
        QCOMPARE(requests.first().path, u"/v3/product"_s);
        QCOMPARE(requests.first().query, u"gtin="_s + kDress);
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer operator-token-0123456789"));
        QCOMPARE(requests.first().header("Keep-Alive"), QByteArray("300"));
        // The first request is the card query with the token. The ones after it fetch the page and
        // picture from addresses given in the card, and must not carry the operator's token along.
        for (const auto& r : requests.mid(1))
            QVERIFY2(!r.hasHeader("Authorization"),
                     qPrintable(r.path)); // the page and picture: plain requests
    }

    // A set without members prints no set section; a page the site does not have
    // hides its tab; a card without a picture hides the picture's tab.
    void setWithoutMembers()
    {
        json card = testsupport::CardStore::fixture(u"set"_s);
        card["good_url"] = (http->baseUrl() + u"/goods/0000"_s).toStdString();
        catalogue->store().add(card);
        // The tab is made visible beforehand, so finding it hidden afterwards shows that the call
        // hid it and that it was not merely hidden from the start.
        InfoKM->pcInfo->setTabVisible(InfoKM->pcInfo->indexOf(InfoKM->tsKatalog), true);
        suzCatalogue()->InfoOneTovarGS1(kSet, 0);
        const QStringList lines = reportLines();
        QVERIFY(lines.contains(pad(u"Назначение карточки:"_s) + u"НАБОР"_s));
        QVERIFY(!lines.join(u'\n').contains(u"Состав набора"_s));
        QVERIFY(!tabShown(InfoKM->tsKatalog));
        QVERIFY(!tabShown(InfoKM->tsFoto));
    }

    // Set members are listed with their quantities.
    void setMembers()
    {
        json card = testsupport::CardStore::fixture(u"set"_s);
        // `json::array` with an explicit inner `json` object keeps a single member as an array of
        // one object, instead of leaving the shape to the initializer-list rules.
        card["set_gtins"] = json::array({json{{"gtin", "04600000000101"}, {"quantity", 2}}});
        catalogue->store().add(card);
        suzCatalogue()->InfoOneTovarGS1(kSet, 0);
        const QStringList lines = reportLines();
        QVERIFY(lines.contains(
            u"-----------------------------  Состав набора -------------------------------"_s));
        // The label with its GTIN takes 38 characters (5 + 4 + 14 + 4 + 11), so two blanks stand
        // before the quantity.
        QVERIFY(lines.contains(pad(u"ГТИН:    04600000000101    Количество:"_s) + u"2"_s));
    }

    // `red` is the report line expected in red, and an empty value means that no line is checked.
    // `message` is the expected prompt text, and an empty value means that no prompt may appear.
    // Unusable answers with status 200 end up in the report, while refused requests end up in a
    // prompt.
    void answersWithoutCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown GTIN")
            << 200 << QByteArray("{}") << u"ГЛОБАЛЬНЫЙ КОД ТОВАРА НЕ ЗАРЕГИСТРИРОВАН В ГС1!"_s << QString();
        QTest::newRow("no cards") << 200 << QByteArray(R"({"result":[]})")
                                  << u"Ошибка в структуре принятых данных"_s << QString();
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << u"Ошибка в структуре принятых данных"_s
                                  << QString();
        // Each error message from the answer is added after the status text and ends with its own
        // line break. The row with an empty body shows the status text alone.
        QTest::newRow("refused with errors")
            << 400 << u"{\"result\":{\"errors\":[{\"message\":\"Неверный GTIN\"}]}}"_s.toUtf8() << QString()
            << u"Ошибка получения данных из GS1 РУС (400). Ошибка в параметрах запроса\r\nНеверный GTIN\r\n"_s;
        QTest::newRow("refused, empty") << 503 << QByteArray() << QString()
                                        << u"Ошибка получения данных из GS1 РУС (503). Сервис недоступен, "
                                           "техническое обслуживание"_s;
    }
    // The scripted reply replaces the card lookup, so no card is stored. For "{}" the report must
    // also name the code as it was passed in, here with 13 digits. That line is written out in
    // full because its label column is 36 wide, not 40.
    void answersWithoutCard()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, red);
        QFETCH(QString, message);
        http->reply(u"GET"_s, u"/v3/product"_s, status, body);
        suzCatalogue()->InfoOneTovarGS1(u"4600000000017"_s, 0);
        if (!red.isEmpty()) {
            QCOMPARE(colourOf(red), QColor(255, 0, 0));
            if (status == 200 && body == "{}")
                QVERIFY(reportLines().contains(u"Глобальный код (штрих-код):         4600000000017"_s));
        }
        // The whole list is compared, so a surplus prompt fails as well as a missing one.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A rate-limited answer: the warning with the wait, and the red line alone.
    void rateLimitWarning()
    {
        addCard(u"dress"_s);
        catalogue->limitRate(1, u"30"_s);
        // An old line is left in the report first. The later comparison with a list of exactly one
        // line then proves that the report was cleared before the red line was added.
        InfoKM->report.add(u"старая строка"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        suzCatalogue()->InfoOneTovarGS1(kDress, 0);
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
                        "Следующий запрос будет возможен через 30 сек."_s});
        QVERIFY(prompt->requests().first().centred);
        QCOMPARE(reportLines(),
                 QStringList{u"ВНИМАНИЕ! ОГРАНИЧЕНИЕ GS1 РУС!!! СЛЕДУЮЩИЙ ЗАПРОС ВОЗМОЖЕН ЧЕРЕЗ 30 сек."_s});
        QCOMPARE(InfoKM->report.lines.first().color, QColor(255, 0, 0));
    }

    // The button beside the GTIN box: 13 or 14 characters only; the fresh report
    // shows the window.
    void searchButton_data()
    {
        // Lengths 12 and 15 lie just outside the accepted range. The last row has 15 characters as
        // typed but 13 without the outer blanks, so it passes only if the text is trimmed before
        // its length is checked.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::newRow("12") << u"460123456789"_s << false;
        QTest::newRow("15") << u"046012345678901"_s << false;
        QTest::newRow("14") << kDress << true;
        QTest::newRow("13 with blanks") << u" 4601234567890 "_s << true;
    }
    void searchButton()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        addCard(u"dress"_s);
        QComboBox* cbGtin = orderTab()->entry->cbGtin;
        QCOMPARE(suzCatalogue()->sbSearchGtin->parentWidget(), cbGtin->parentWidget());
        // The box takes 14 characters when typed; the check does not rely on that.
        cbGtin->lineEdit()->setMaxLength(32);
        SUZ_Form->show();
        {
            // Signals are blocked while the order tab is selected, so handlers of the page change
            // do not run. The inner scope releases the block before the GTIN is entered.
            const QSignalBlocker quiet(SUZ_Form->PageControl1);
            SUZ_Form->PageControl1->setCurrentWidget(orderTab()->tsSUZ);
        }
        cbGtin->setEditText(typed);
        // Pictures are saved only when the environment variable names a directory. Without it the
        // test runs the same checks and writes no files.
        if (const QByteArray dir = qgetenv("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            SUZ_Form->grab().save(QString::fromLocal8Bit(dir) + u"/suz_order_tab.png"_s);
        QString shown;
        // Watches for the report window while `click()` is still running. `shown` is checked
        // straight after the click, so it can be filled only from an event loop started inside it.
        // The callback copies the text and closes the window, which also lets a modal display
        // return.
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, InfoKM, [&] {
            if (!InfoKM->isVisible())
                return;
            // Stopped before anything else, so the grabs and tab changes below cannot start the
            // callback a second time.
            watch.stop();
            shown = InfoKM->reKod->toPlainText();
            if (const QByteArray dir = qgetenv("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
                InfoKM->grab().save(QString::fromLocal8Bit(dir) + u"/infokm_card.png"_s);
                InfoKM->pcInfo->setCurrentWidget(InfoKM->tsKatalog);
                InfoKM->grab().save(QString::fromLocal8Bit(dir) + u"/infokm_page.png"_s);
                InfoKM->pcInfo->setCurrentWidget(InfoKM->tsFoto);
                InfoKM->grab().save(QString::fromLocal8Bit(dir) + u"/infokm_photo.png"_s);
                InfoKM->pcInfo->setCurrentWidget(InfoKM->tsInfo);
            }
            InfoKM->close();
        });
        watch.start();
        suzCatalogue()->sbSearchGtin->click();
        const auto requests = http->requests();
        // Counted by path, because a successful search also fetches the card's page and picture. A
        // rejected text must send no card request at all.
        QCOMPARE(std::count_if(requests.begin(), requests.end(),
                               [](const auto& r) { return r.path == u"/v3/product"_s; }),
                 asked ? 1 : 0);
        if (asked) {
            QVERIFY(shown.contains(u"Платье женское"_s));
            QCOMPARE(InfoKM->edEanT->text(), u"4601234567890"_s);
            QVERIFY(prompt->texts().isEmpty());
        } else {
            QCOMPARE(prompt->texts(), QStringList{u"Введите ГТИН или EAN-13 для просмотра реквизитов"_s});
            // Focus may arrive only after pending events are handled, so the check is repeated for
            // a while instead of being made once.
            QTRY_VERIFY(cbGtin->hasFocus());
        }
        SUZ_Form->hide();
    }

    // The first row's card data and titles; a later row writes no titles; another
    // producer's card comes through the public request.
    void gridFill()
    {
        addCard(u"dress"_s);
        addCard(u"others"_s, false);
        platform::StringGrid& sgKod = *Markirovka->sgKod;
        platform::StringGrid& sgKodZ = *Markirovka->sgKodZ;
        // Two rows are needed, one for each call below, and enough columns for the attributes,
        // which start at column 6.
        sgKod.setRowCount(2);
        sgKod.setColCount(50);
        sgKodZ.setColCount(50);
        // The return value is the HTTP status of the card request, not a success flag.
        QCOMPARE(suzCatalogue()->InfoTovarGS_sgKod(kDress, 0), 200);
        QCOMPARE(sgKod.Cells(5, 0), u"Платье женское \"Лето\" синее"_s);
        QCOMPARE(sgKod.Cells(4, 0), u"published"_s);
        QCOMPARE(sgKod.Cells(6, 0), u"синий"_s);
        // The number and date of the document share one cell, joined by ":::".
        QCOMPARE(sgKod.Cells(7, 0), u"ЕАЭС RU С-RU.АБ12.В.00123/24:::2024-03-05"_s);
        // The number in brackets is the column index minus two: column 6 reads (4) and column 8
        // reads (6).
        QCOMPARE(sgKodZ.Cells(6, 0), u"Цвет (4)"_s);
        QCOMPARE(sgKodZ.Cells(8, 0), u"Код ТНВЭД (6)"_s);
        // For an own card the last request is still the feed one, so no public query followed it.
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);

        // Forgets the requests of the first row, so the path list below describes the second call
        // alone.
        http->clearRequests();
        QCOMPARE(suzCatalogue()->InfoTovarGS_sgKod(kOthers, 1), 200);
        QCOMPARE(sgKod.Cells(5, 1), u"Куртка мужская"_s);
        QCOMPARE(sgKodZ.Cells(6, 0), u"Цвет (4)"_s); // row 1 writes no titles
        QStringList paths;
        for (const auto& r : http->requests())
            paths << r.path;
        // The order matters: the producer's own feed is asked first, and the public product query
        // follows only when the feed has no such card.
        QCOMPARE(paths, (QStringList{u"/v3/feed-product"_s, u"/v3/product"_s}));
    }

    // `result` is 429 when the user agrees to wait and 65535 when the wait is declined. A numeric
    // header gives the length of the wait, a header that is not a number gives 120 seconds, and a
    // missing one gives 0.
    void gridFillResults_data()
    {
        QTest::addColumn<QString>("retryAfter"); // "-": no rate limit; "none": 429 without the header
        QTest::addColumn<bool>("wait");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("countdown");
        QTest::addColumn<QString>("message");
        // The countdown includes both ends, so 30 seconds produce 31 texts, from "30" down to "0".
        // A wait of 0 still shows a single "0".
        QStringList thirty;
        for (int n = 30; n >= 0; --n)
            thirty << QString::number(n);
        QStringList hundredTwenty;
        for (int n = 120; n >= 0; --n)
            hundredTwenty << QString::number(n);
        const auto question = [](int n) {
            return u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1 100 "
                   u"запросами \r\n"
                   "Для продолжения заполнения требуется перерыв "_s +
                   QString::number(n) + u" сек.\r\nВы уверены, что готовы к такому ожиданию?"_s;
        };
        QTest::newRow("retry-after 30") << u"30"_s << true << 429 << thirty << question(30);
        QTest::newRow("retry-after text") << u"soon"_s << true << 429 << hundredTwenty << question(120);
        QTest::newRow("without retry-after")
            << u"none"_s << true << 429 << QStringList{u"0"_s} << question(0);
        QTest::newRow("declined") << u"30"_s << false << 65535 << QStringList() << question(30);
    }
    // The card belongs to another producer, so the lookup reaches the limited public request.
    // Whatever the answer to the question, the row must stay empty: the wait ends with 429 and
    // does not itself fetch the card.
    void gridFillResults()
    {
        QFETCH(QString, retryAfter);
        QFETCH(bool, wait);
        QFETCH(int, result);
        QFETCH(QStringList, countdown);
        QFETCH(QString, message);
        addCard(u"others"_s, false);
        catalogue->limitRate(1, retryAfter == u"none"_s ? QString() : retryAfter);
        Markirovka->sgKod->setRowCount(1);
        Markirovka->sgKod->setColCount(50);
        // Collects each text the memo takes on. After an accepted wait the first entry is the
        // announcement and is skipped before the countdown is compared. After a refusal nothing is
        // skipped, so the memo must not have been written to at all.
        QStringList shown;
        connect(Markirovka->mSleep, &QPlainTextEdit::textChanged, this,
                [&shown] { shown << Markirovka->mSleep->toPlainText(); });
        prompt->expectAnswer(wait ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        QCOMPARE(suzCatalogue()->InfoTovarGS_sgKod(kOthers, 0), result);
        QCOMPARE(prompt->texts(), QStringList{message});
        QVERIFY(prompt->requests().first().centred);
        // The memo shows the wait, then each count after its second.
        QCOMPARE(shown.mid(wait ? 1 : 0), countdown);
        QVERIFY(Markirovka->mSleep->isHidden());
        QCOMPARE(Markirovka->sgKod->Cells(5, 0), QString());
    }

    // Status 0 stands for a connection without an answer. An unknown card and a dead connection
    // both return 0, and only the prompt tells them apart. A refusal returns its own status and
    // shows no prompt.
    void gridFillWithoutCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("no card") << 200 << 0 << QString();
        QTest::newRow("refused") << 500 << 500 << QString();
        QTest::newRow("no answer") << 0 << 0
                                   << u"Сервер Национального каталога не доступен или отсутствует интернет"_s;
    }
    void gridFillWithoutCard()
    {
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(QString, message);
        // Status 200 needs no scripted reply: nothing was stored, so the fake catalogue itself
        // answers that there is no such card.
        if (status == 0)
            http->noAnswer(u"GET"_s, u"/v3/feed-product"_s);
        else if (status != 200)
            http->reply(u"GET"_s, u"/v3/feed-product"_s, status, "{}");
        Markirovka->sgKod->setRowCount(1);
        QCOMPARE(suzCatalogue()->InfoTovarGS_sgKod(u"04600000000017"_s, 0), result);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The card answer and the TN VED code without a window.
    void cardAnswerAndTnved()
    {
        // Stored without page and picture links, since the calls below only read the card's data.
        addCard(u"dress"_s, true, false);
        QString answer;
        int code = 0;
        suzCatalogue()->GetJsonTovarGS(kDress, true, answer, code);
        QCOMPARE(code, 200);
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);
        QVERIFY(answer.contains(u"Платье"_s));
        // `answer` still holds the dress card here, so the empty text expected next proves that
        // the call overwrites it. The code stays 200: a missing card is seen from the empty
        // answer, not from the status.
        suzCatalogue()->GetJsonTovarGS(u"04600000000017"_s, false, answer, code);
        QCOMPARE(code, 200);
        QCOMPARE(answer, QString()); // "{}"
        QCOMPARE(suzCatalogue()->GetTNVEDGs(kDress), u"6204430000"_s);
        // An unknown GTIN gives an empty code. `QString` treats null and empty as equal, so
        // callers should test with `isEmpty()`.
        QCOMPARE(suzCatalogue()->GetTNVEDGs(u"04600000000017"_s), QString());
    }
};

// The moc output is included after this because the `Q_OBJECT` class is defined in a source file.
// Without that include its meta-object code would be missing at link time.
TEXTORIAN_TEST_MAIN(TestSuzCatalogue)
#include "tst_suzcatalogue.moc"
