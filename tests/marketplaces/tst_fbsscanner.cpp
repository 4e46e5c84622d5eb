#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsScan.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "support/FakeMarketplaces.h"
#include "support/Python.h"
#include "support/RecordingKeyboard.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Grid;
using FbsUnit::Marketplace;
using FbsUnit::Scan;
using platform::ModalResult;
using testsupport::FakeOzon;
using testsupport::FakeWildberries;
using testsupport::screenshot;

namespace {

const QString kShopInn = u"7707083893"_s;
const QString kToken = u"operator-token-0123456789"_s;
const QString G(QChar(29));
const QString kCrypto = u"CRYPTOcryptoCRYPTOcryptoCRYPTOcryptoCRYPTO=="_s;
// Marking codes of one product with a 13-character serial: the identification part,
// and the code with its tail.
QString ki(int n)
{
    return u"0104601234567890"_s + u"21SERIAL%1"_s.arg(n, 7, 10, QLatin1Char('0'));
}
QString withTail(int n)
{
    return ki(n) + G + u"91EE10"_s + G + u"92"_s + kCrypto;
}
const QString kChain =
    u"/ozon/v5/fbs/posting/product/exemplar/validate,/ozon/v6/fbs/posting/product/exemplar/"
    "create-or-get,/ozon/v6/fbs/posting/product/exemplar/set,/ozon/v5/fbs/posting/product/"
    "exemplar/status,/ozon/v1/fbs/posting/product/exemplar/update"_s;

} // namespace

// Scanned codes bound to assembly tasks through the marketplace window: the scanner's
// state machine on the template grid, the list grid's pop-up, the reports to
// Wildberries and OZON at the fakes, the operator's check and the OZON base.
class TestFbsScanner : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeOzon> ozon;
    std::unique_ptr<FakeWildberries> wb;
    std::unique_ptr<testsupport::FakeCodeInfo> codes;
    std::unique_ptr<testsupport::RecordingKeyboard> keyboard;
    QList<int> pauses;

    // The OZON marketplace chosen with its base, credentials and options; template mode.
    void chooseOzon()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"OZON"_s));
        f->show();
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        QVERIFY(FbsUnit::Unit.OzonBaseOpen);
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->INN_CZ->setText(kShopInn);
        f->cbAddKizMP->setChecked(true);
    }
    void chooseWildberries()
    {
        f->show();
        f->cbViborMP->setCurrentIndex(0);
        f->cbViborMPSelect();
        f->edApiKeyWB->setText(FakeWildberries::sampleToken());
        f->cbAddKizMP->setChecked(true);
    }
    // A template with its stickers read: task, code column, sticker text, SKU, then the
    // sticker number, its QR text and the row's status.
    void loadTemplate(const QStringList& tasks, const QStringList& stickers)
    {
        platform::StringGrid* g = f->sgFbs;
        g->setColCount(10);
        g->setRowCount(int(tasks.size()) + 1);
        g->setFixedRows(1);
        for (int i = 0; i < tasks.size(); ++i) {
            const int row = i + 1;
            g->setCells(0, row, QString::number(row));
            g->setCells(1, row, tasks[i]);
            g->setCells(5, row, u"OZ"_s + tasks[i]);
            g->setCells(6, row, u"%1"_s.arg(1234567890 + i));
            g->setCells(7, row, QString::number(row));
            g->setCells(8, row, stickers[i]);
            g->setCells(9, row, u"1"_s);
        }
        FbsUnit::Unit.StickersLoaded = true;
        FbsUnit::Unit.ScanKind = Scan::QR;
        FbsUnit::Unit.GridMode = Grid::FBS;
        f->pScaner->show();
    }
    void scan(const QString& text)
    {
        f->edStringScaner->setText(text);
        QTest::keyClick(f->edStringScaner, Qt::Key_Return);
    }
    QString status(int row) const { return f->sgFbs->Cells(f->sgFbs->ColCount() - 1, row); }
    QStringList paths() const
    {
        QStringList out;
        for (const auto& r : http->requests())
            out << r.path;
        return out;
    }
    QList<testsupport::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }
    std::optional<QVariantMap> bound(const QString& posting)
    {
        FbsUnit::MarketBase base(Marketplace::Ozon, FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
        return base.find(u"oz_cz"_s, {{u"zakaz"_s, posting}});
    }
    void bind(const QString& posting, const QString& code)
    {
        FbsUnit::MarketBase base(Marketplace::Ozon, FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
        const FbsUnit::CodeParts parts = FbsUnit::SplitCode(code);
        QVERIFY(base.upsertAll(u"oz_cz"_s, {{{u"zakaz"_s, posting},
                                             {u"qr_zakaz"_s, QString()},
                                             {u"dm_ki"_s, parts.ki},
                                             {u"dm_kiz"_s, parts.kiz},
                                             {u"inn"_s, kShopInn}}}));
    }
    // The ready list as OZON gives it, the codes of the base joined.
    void readyList(const QStringList& postings)
    {
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        f->ClearSgOzon();
        f->InitSgOzon();
        f->sgOzon->setColCount(20);
        f->sgOzon->setRowCount(int(postings.size()) + 1);
        const QStringList titles{u"№"_s, u"Номер заказа"_s, u"Артикул, название"_s, u"Цена, валюта"_s};
        for (int col = 0; col < titles.size(); ++col)
            f->sgOzon->setCells(col, 0, titles[col]);
        f->sgOzon->setCells(17, 0, u"ГТИН"_s);
        for (int i = 0; i < postings.size(); ++i) {
            const int row = i + 1;
            f->sgOzon->setCells(0, row, QString::number(row));
            f->sgOzon->setCells(1, row, postings[i]);
            f->sgOzon->setCells(2, row, u"PL-42   Платье"_s);
            f->sgOzon->setCells(3, row, u"1390.00  RUB"_s);
            f->sgOzon->setCells(9, row, u"%1"_s.arg(1234567890 + i));
            f->sgOzon->setCells(17, row, u"04601234567890"_s);
            f->sgOzon->setCells(18, row, u"OZ"_s + postings[i]);
        }
        f->FillKizFromOzonBase();
        FbsUnit::Unit.GridMode = Grid::Zakaz;
        http->clearRequests();
    }
    void clickRow(platform::StringGrid* grid, int row, int col = 1)
    {
        const QModelIndex index = grid->gridModel()->index(row - grid->FixedRows(), col);
        grid->setRow(row);
        emit grid->clicked(index);
    }
    // A trigger refusing every change of oz_cz, as a locked or read-only base would.
    void lockBase()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"lock"_s);
            db.setDatabaseName(FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString& change : {u"UPDATE"_s, u"INSERT"_s})
                QVERIFY(q.exec(
                    u"CREATE TRIGGER no_%1 BEFORE %1 ON oz_cz BEGIN SELECT RAISE(FAIL, 'locked'); END"_s.arg(
                        change)));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"lock"_s);
    }

private slots:
    void init()
    {
        startSession();
        keyboard = std::make_unique<testsupport::RecordingKeyboard>();
        http = std::make_unique<testsupport::FakeHttpService>();
        ozon = std::make_unique<FakeOzon>(*http);
        wb = std::make_unique<FakeWildberries>(*http);
        codes = std::make_unique<testsupport::FakeCodeInfo>(*http, kToken);
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        AppSettings::write(AppSettings::HostTrueApi, http->baseUrl());
        createForms();
        Shoes::TokenCRPT = kToken;
        f = FbsForm;
        QVERIFY(f);
        pauses.clear();
        f->pause = [this](int ms) { pauses << ms; };
        Markirovka->INN_CZ->setText(kShopInn);
    }
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
        codes.reset();
        wb.reset();
        ozon.reset();
        http.reset();
        keyboard.reset();
    }

    // The sticker, then the code: the code (its prefixes dropped, its separators put
    // back) goes into the sticker's row, to OZON and into the base. A code first is
    // refused; a second sticker takes the waiting place of the first; a sticker that
    // waits already, or a sticker or code used before, is refused; each sticker and
    // code is logged.
    void stickerThenCode()
    {
        chooseOzon();
        loadTemplate({u"P-1"_s, u"P-2"_s}, {u"ii0001"_s, u"ii0002"_s});
        const QString lost = ki(2) + u"91EE1092"_s + kCrypto; // rule 1: both separators lost
        scan(withTail(2));
        QCOMPARE(prompt->lastText(), u"Вы считали не тот штрих-код. Считайте QR-код со стикера"_s);
        scan(u"ii0001"_s);
        QCOMPARE(status(1), u"2"_s);
        QCOMPARE(FbsUnit::Unit.ScanKind, Scan::DM);
        QCOMPARE(f->lbInfo->text(), u"Отсканируйте этикетку с КИЗ"_s);
        screenshot(f, u"fbsscanner-waiting.png"_s);
        prompt->clearRecord();
        scan(u"ii0002"_s);
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(status(1), u"1"_s);
        QCOMPARE(status(2), u"2"_s);
        scan(u"ii0002"_s);
        QCOMPARE(prompt->lastText(), u"Вы считали стикер OZON. Отсканируйте DataMatrix с этикетки товара"_s);
        QCOMPARE(status(2), u"2"_s);
        QVERIFY(http->requests().isEmpty());

        scan(QChar(232) + G + lost);
        QCOMPARE(f->sgFbs->Cells(4, 2), withTail(2));
        QCOMPARE(f->sgFbs->Cells(4, 1), QString());
        QCOMPARE(status(2), u"3"_s);
        QCOMPARE(status(1), u"1"_s);
        QCOMPARE(FbsUnit::Unit.ScanKind, Scan::QR);
        QCOMPARE(f->edStringScaner->text(), QString());
        QCOMPARE(paths().join(u','), kChain);
        QCOMPARE(bound(u"P-2"_s)->value(u"dm_ki"_s).toString(), ki(2));
        QCOMPARE(bound(u"P-2"_s)->value(u"dm_kiz"_s).toString(), withTail(2).mid(ki(2).size()));
        QCOMPARE(bound(u"P-2"_s)->value(u"qr_zakaz"_s).toString(), u"OZP-2"_s);
        QVERIFY(!bound(u"P-1"_s));

        scan(u"ii0002"_s);
        QCOMPARE(prompt->lastText(), u"Вы уже считывали этот стикер. Отсканируйте другой"_s);
        scan(u"ii0001"_s);
        scan(withTail(2));
        QCOMPARE(prompt->lastText(), u"Вы уже считывали эту этикетку. Отсканируйте другую"_s);
        QCOMPARE(status(1), u"2"_s);
        QFile log(FbsUnit::ScanLogPath(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).split(u"\r\n"_s),
                 (QStringList{u"ii0001"_s, u"ii0002"_s, withTail(2), u"ii0001"_s, QString()}));
        screenshot(f, u"fbsscanner-bound.png"_s);
    }

    // Caps Lock, a Russian layout, or Cyrillic letters that a layout not reported as
    // Russian typed: every scan is refused, whatever it is, and nothing changes.
    void keyboardRefusals_data()
    {
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString caps =
            u"У Вас нажата клавиша CapsLock. Считанные данные не корректны\r\nОтключите ее и повторите сканирование"_s;
        const QString russian =
            u"У Вас включена русская расклыдка клавиатуры. Считанные данные не корректны\r\n"
            "Переключите раскладку на английскую и повторите сканирование"_s;
        QTest::newRow("caps lock, sticker") << true << false << u"ii0001"_s << caps;
        QTest::newRow("caps lock before layout") << true << true << u"ii0001"_s << caps;
        QTest::newRow("russian layout") << false << true << u"ii0001"_s << russian;
        QTest::newRow("cyrillic letters") << false << false << u"шш0001"_s << russian;
    }
    void keyboardRefusals()
    {
        QFETCH(bool, caps);
        QFETCH(bool, russian);
        QFETCH(QString, text);
        QFETCH(QString, message);
        chooseOzon();
        loadTemplate({u"P-1"_s}, {u"ii0001"_s});
        keyboard->capsLock = caps;
        keyboard->russian = russian;
        scan(text);
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(status(1), u"1"_s);
        QCOMPARE(FbsUnit::Unit.ScanKind, Scan::QR);
        QCOMPARE(f->edStringScaner->text(), QString());
        // Switched off, the same sticker is taken.
        keyboard->capsLock = keyboard->russian = false;
        scan(u"ii0001"_s);
        QCOMPARE(status(1), u"2"_s);
    }

    // "Заменить" on a second row while a first one waits: only the second waits, and
    // the next code is bound to it alone and reported once.
    void oneWaitingRow()
    {
        chooseOzon();
        f->cbAddKizMP->setChecked(false);
        loadTemplate({u"P-1"_s, u"P-2"_s}, {u"ii0001"_s, u"ii0002"_s});
        for (int row : {1, 2}) {
            f->sgFbs->setCells(4, row, withTail(row));
            f->sgFbs->setCells(9, row, u"3"_s);
        }
        clickRow(f->sgFbs, 1);
        QVERIFY(f->nChange->isVisible());
        f->nChange->trigger();
        clickRow(f->sgFbs, 2);
        f->nChange->trigger();
        QCOMPARE(status(1), u"1"_s);
        QCOMPARE(status(2), u"2"_s);
        scan(withTail(7));
        QCOMPARE(f->sgFbs->Cells(4, 1), QString());
        QCOMPARE(f->sgFbs->Cells(4, 2), withTail(7));
        QCOMPARE(status(1), u"1"_s);
        QCOMPARE(status(2), u"3"_s);
        QVERIFY(!bound(u"P-1"_s));
        QCOMPARE(bound(u"P-2"_s)->value(u"dm_ki"_s).toString(), ki(7));
        // No row is offered for replacement while its status says no sticker.
        f->sgFbs->setCells(9, 2, u"5"_s);
        clickRow(f->sgFbs, 2);
        QVERIFY(!f->nChange->isVisible());
    }

    // A code is the same code only as a whole: one that merely begins with a bound
    // code (a longer serial), or a bound code's tail-less part of another serial, is
    // bound; the same code with or without its tail is refused.
    void wholeCodeMatch()
    {
        chooseOzon();
        f->cbAddKizMP->setChecked(false);
        f->cbKript->setChecked(true);
        loadTemplate({u"P-1"_s, u"P-2"_s, u"P-3"_s}, {u"ii0001"_s, u"ii0002"_s, u"ii0003"_s});
        f->sgFbs->setCells(4, 1, ki(1));
        f->sgFbs->setCells(9, 1, u"3"_s);
        scan(u"ii0002"_s);
        scan(withTail(1));
        QCOMPARE(prompt->lastText(), u"Вы уже считывали эту этикетку. Отсканируйте другую"_s);
        prompt->clearRecord();
        const QString longer = ki(1) + u"X"_s; // a 14-character serial beginning like the bound one
        scan(longer);
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(f->sgFbs->Cells(4, 2), longer);
        scan(u"ii0003"_s);
        scan(ki(1).left(30)); // the bound code's beginning
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(f->sgFbs->Cells(4, 3), ki(1).left(30));
    }

    // Wildberries: the code's metadata put with the separators as \u001D, deleted by
    // the pop-up; a refused put is shown and the template row stays bound.
    void wildberriesMeta()
    {
        chooseWildberries();
        loadTemplate({u"5632423"_s, u"5632424"_s}, {u"*AbC1"_s, u"*AbC2"_s});
        scan(u"*AbC1"_s);
        scan(withTail(1));
        QCOMPARE(f->sgFbs->Cells(3, 1), withTail(1));
        const auto puts = requestsTo(u"/wb-marketplace/v3/orders/5632423/meta/sgtin"_s);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].method, u"PUT"_s);
        QCOMPARE(puts[0].body,
                 (u"{\"sgtins\":[\""_s + ki(1) + u"\\u001D91EE10\\u001D92"_s + kCrypto + u"\"]}"_s).toUtf8());
        QCOMPARE(puts[0].header("Authorization"), FakeWildberries::sampleToken().toUtf8());

        wb->limitNext(u"3"_s);
        scan(u"*AbC2"_s);
        scan(withTail(2));
        QVERIFY2(prompt->lastText().contains(u"429"_s), qPrintable(prompt->lastText()));
        QCOMPARE(status(2), u"3"_s);
        QCOMPARE(f->sgFbs->Cells(3, 2), withTail(2));

        // The list's pop-up deletes the code's metadata.
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        f->InitSgOzon();
        f->sgOzon->setColCount(20);
        f->sgOzon->setCells(1, 1, u"5632423"_s);
        f->sgOzon->setCells(7, 1, ki(1));
        FbsUnit::Unit.GridMode = Grid::PostavkaWB;
        http->clearRequests();
        clickRow(f->sgOzon, 1);
        QVERIFY(f->nClearOzon->isVisible());
        prompt->expectAnswer(ModalResult::OK);
        f->nClearOzon->trigger();
        QCOMPARE(http->requests().size(), 1);
        QCOMPARE(http->last().method, u"DELETE"_s);
        QCOMPARE(http->last().path, u"/wb-marketplace/v3/orders/5632423/meta"_s);
        QCOMPARE(http->last().query, u"key=sgtin"_s);
        QCOMPARE(f->sgOzon->Cells(7, 1), QString());

        // A refused deletion leaves the code to the seller's cabinet; the row is emptied.
        http->reply(u"DELETE"_s, u"/wb-marketplace/v3/orders/5632423/meta"_s, 500, R"({"message":"fail"})");
        f->sgOzon->setCells(7, 1, ki(1));
        clickRow(f->sgOzon, 1);
        prompt->expectAnswer(ModalResult::OK);
        f->nClearOzon->trigger();
        QCOMPARE(f->sgOzon->Cells(7, 1), QString());
        QCOMPARE(prompt->lastText(),
                 u"Не удалось отвязать КИЗ от заказа 5632423\r\nСделайте это самостоятельно "
                 "в личном кабинете Wildberries"_s);
    }

    // A code scanned for a row of Wildberries' new-task list goes into a code column of
    // that list's own: the row's cargo kind is no code, so nothing asks to replace one
    // and the kind stays; the code reaches Wildberries and offers "Работа с КИЗ".
    void wildberriesNewTaskScan()
    {
        chooseWildberries();
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeWildberries::sampleToken()));
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        f->SpeedButton24->click();
        QCOMPARE(f->sgOzon->Cells(1, 1), u"13833711"_s);
        const QString kind = f->sgOzon->Cells(7, 1);
        QVERIFY(!kind.isEmpty());
        QVERIFY(!f->pAction->isVisible());
        http->clearRequests();
        prompt->clearRecord();

        clickRow(f->sgOzon, 1);
        QVERIFY(f->nScanOzon->isVisible());
        QVERIFY(!f->nClearOzon->isVisible());
        f->nScanOzon->trigger();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(FbsUnit::Unit.ScanRow, 1);
        scan(withTail(3));
        const auto puts = requestsTo(u"/wb-marketplace/v3/orders/13833711/meta/sgtin"_s);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(f->sgOzon->Cells(7, 1), kind);
        int codeCol = -1;
        for (int col = 0; col < f->sgOzon->ColCount(); ++col)
            if (f->sgOzon->Cells(col, 0) == u"КИЗ"_s)
                codeCol = col;
        QVERIFY(codeCol > 9);
        QCOMPARE(f->sgOzon->Cells(codeCol, 1), ki(3));
        QVERIFY(f->sgOzon->ColWidths(codeCol) > 0);
        QVERIFY(f->pAction->isVisible());
        screenshot(f, u"fbsscanner-wb-new-task-scanned.png"_s);

        // The row now holds a code: scanning again asks, and "Удалить КИЗ" is offered.
        clickRow(f->sgOzon, 1);
        QVERIFY(f->nClearOzon->isVisible());
        prompt->expectAnswer(ModalResult::Cancel);
        f->nScanOzon->trigger();
        QCOMPARE(prompt->lastText(), u"Для выбранного заказа уже указан КИЗ, заменить?"_s);
        QVERIFY(prompt->verifyDone());
    }

    // A scan in the cabinet's task list borrows the bar below the grids; switching the
    // cabinet off gives the template's bar back as it was, and a scan there goes to the
    // template again.
    void cabinetScanGivesTheTemplateBarBack_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::newRow("no template") << false;
        QTest::newRow("template with stickers") << true;
    }
    void cabinetScanGivesTheTemplateBarBack()
    {
        QFETCH(bool, withTemplate);
        chooseWildberries();
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeWildberries::sampleToken()));
        if (withTemplate)
            loadTemplate({u"5632423"_s}, {u"*AbC1"_s});
        const auto bar = [this] {
            QStringList shown;
            for (QWidget* w : f->pBottom->findChildren<QWidget*>())
                if (w->isVisible())
                    shown << w->objectName();
            shown.sort();
            return shown << f->lbInfo->text();
        };
        const QStringList before = bar();
        QVERIFY(before.contains(u"sbOpenExcel"_s));

        f->cbKabinet->click();
        f->SpeedButton24->click();
        clickRow(f->sgOzon, 1);
        f->nScanOzon->trigger();
        QVERIFY(f->edStringScaner->isVisible());
        scan(withTail(3));
        QCOMPARE(requestsTo(u"/wb-marketplace/v3/orders/13833711/meta/sgtin"_s).size(), 1);
        f->cbKabinet->click();
        QVERIFY(!f->cbKabinet->isChecked());
        QCOMPARE(bar(), before);
        QCOMPARE(FbsUnit::Unit.ScanRow, 0);
        screenshot(f, withTemplate ? u"fbsscanner-template-bar-back.png"_s : u"fbsscanner-bar-back.png"_s);
        if (!withTemplate)
            return;

        // The template's sticker and code, bound to its row and reported for its task.
        http->clearRequests();
        prompt->clearRecord();
        scan(u"*AbC1"_s);
        scan(withTail(4));
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(f->sgFbs->Cells(3, 1), withTail(4));
        QCOMPARE(requestsTo(u"/wb-marketplace/v3/orders/5632423/meta/sgtin"_s).size(), 1);
    }

    // The scan ends when the seller leaves the input for another control as well as on
    // Enter: the sticker typed and left is taken; a code ended with Enter and then left
    // is bound and reported once.
    void scanEndsOnLeavingTheInput()
    {
        chooseOzon();
        loadTemplate({u"P-1"_s}, {u"ii0001"_s});
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->edStringScaner->setFocus(Qt::OtherFocusReason);
        QVERIFY(f->edStringScaner->hasFocus());
        QTest::keyClicks(f->edStringScaner, u"ii0001"_s);
        QTest::keyClick(f->edStringScaner, Qt::Key_Tab);
        QCOMPARE(status(1), u"2"_s);
        QCOMPARE(FbsUnit::Unit.ScanKind, Scan::DM);

        prompt->clearRecord();
        f->edStringScaner->setFocus(Qt::OtherFocusReason);
        // A scanner types no separators: they are put back.
        QTest::keyClicks(f->edStringScaner, ki(1) + u"91EE1092"_s + kCrypto);
        QTest::keyClick(f->edStringScaner, Qt::Key_Return);
        f->edStringScaner->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f->edStringScaner, Qt::Key_Tab);
        QCOMPARE(status(1), u"3"_s);
        QCOMPARE(f->sgFbs->Cells(4, 1), withTail(1));
        QCOMPARE(paths().join(u','), kChain);
        QCOMPARE(prompt->texts(), QStringList{});
    }

    // The exemplar chain: validation, exemplar, setting, status, update in order with
    // their bodies and a pause before each step after the first; an empty mark skips
    // the validation and sets no marks; a refused validation stops the chain.
    void exemplarChain()
    {
        chooseOzon();
        const QString mark = withTail(1);
        QVERIFY(f->OzonSetExemplarMark(u"0123456789-0001-1"_s, mark, u"1234567890"_s));
        QCOMPARE(paths().join(u','), kChain);
        const QString markJson = ki(1) + u"\\u001d91EE10\\u001d92"_s + kCrypto;
        const auto r = http->requests();
        QCOMPARE(r[0].body,
                 (u"{\"posting_number\":\"0123456789-0001-1\",\"products\":[{\"exemplars\":[{\"marks\":"
                  "[{\"mark\":\""_s +
                  markJson + u"\",\"mark_type\":\"mandatory_mark\"}]}],\"product_id\":1234567890}]}"_s)
                     .toUtf8());
        QCOMPARE(r[1].body, QByteArray("{\"posting_number\":\"0123456789-0001-1\"}"));
        QCOMPARE(
            r[2].body,
            (u"{\"multi_box_qty\":1,\"posting_number\":\"0123456789-0001-1\",\"products\":[{"
             "\"exemplars\":[{\"exemplar_id\":2719438493,\"is_gtd_absent\":true,\"marks\":[{\"mark\":\""_s +
             markJson + u"\",\"mark_type\":\"mandatory_mark\"}]}],\"product_id\":1234567890}]}"_s)
                .toUtf8());
        QCOMPARE(r[3].body, r[1].body);
        QCOMPARE(r[4].body, r[1].body);
        QCOMPARE(pauses, (QList<int>{30, 30, 30, 30}));
        QCOMPARE(prompt->texts(), QStringList{});

        http->clearRequests();
        QVERIFY(f->OzonSetExemplarMark(u"0123456789-0001-1"_s, QString(), u"1234567890"_s));
        QVERIFY(!paths().contains(u"/ozon/v5/fbs/posting/product/exemplar/validate"_s));
        QVERIFY(requestsTo(u"/ozon/v6/fbs/posting/product/exemplar/set"_s)[0].body.contains("\"marks\":[]"));

        http->clearRequests();
        ozon->rejectMarks({mark});
        QVERIFY(!f->OzonSetExemplarMark(u"0123456789-0001-1"_s, mark, u"1234567890"_s));
        QCOMPARE(paths(), QStringList{u"/ozon/v5/fbs/posting/product/exemplar/validate"_s});
        QCOMPARE(prompt->lastText(),
                 u"Kод маркировки (КИЗ) не прошел проверку Озон\r\nОтсканируйте другой"_s);
    }

    // The exemplar step's refusals and a status that needs no update.
    void exemplarAnswers_data()
    {
        QTest::addColumn<QByteArray>("exemplar");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("message");
        const QByteArray updating = R"({"status":"update_available"})";
        QTest::newRow("mark not needed")
            << QByteArray(
                   R"({"products":[{"is_mandatory_mark_possible":false,"exemplars":[{"exemplar_id":1}]}]})")
            << updating << false << u"Для выбранного заказа код маркировки (КИЗ) не требуется"_s;
        QTest::newRow("no product") << QByteArray(R"({"products":[]})") << updating << false
                                    << u"Не удалось добавить код маркировки (КИЗ) к заказу"_s;
        QTest::newRow("no exemplar id")
            << QByteArray(
                   R"({"products":[{"is_mandatory_mark_possible":true,"exemplars":[{"exemplar_id":""}]}]})")
            << updating << false << u"Не удалось добавить код маркировки (КИЗ) к заказу"_s;
        QTest::newRow("status done")
            << QByteArray(
                   R"({"products":[{"is_mandatory_mark_possible":true,"exemplars":[{"exemplar_id":7}]}]})")
            << QByteArray(R"({"status":"ship_available"})") << true << QString();
        // A status missing is none that asks for an update.
        QTest::newRow("status missing")
            << QByteArray(
                   R"({"products":[{"is_mandatory_mark_possible":true,"exemplars":[{"exemplar_id":7}]}]})")
            << QByteArray("{}") << true << QString();
    }
    void exemplarAnswers()
    {
        QFETCH(QByteArray, exemplar);
        QFETCH(QByteArray, status);
        QFETCH(bool, set);
        QFETCH(QString, message);
        chooseOzon();
        const auto checked = [](const QByteArray& body) {
            return [body](const testsupport::RecordedRequest&) {
                testsupport::FakeResponse r;
                r.body = body;
                return r;
            };
        };
        http->on(u"POST"_s, u"/ozon/v6/fbs/posting/product/exemplar/create-or-get"_s, checked(exemplar));
        http->on(u"POST"_s, u"/ozon/v5/fbs/posting/product/exemplar/status"_s, checked(status));
        QCOMPARE(f->OzonSetExemplarMark(u"P-1"_s, withTail(1), u"55"_s), set);
        QCOMPARE(requestsTo(u"/ozon/v6/fbs/posting/product/exemplar/set"_s).size(), set ? 1 : 0);
        QCOMPARE(requestsTo(u"/ozon/v1/fbs/posting/product/exemplar/update"_s).size(), 0);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // The shipping check before binding in template mode, by the code's status at the
    // operator; a refused or unknown code binds nothing.
    void shippingCheck_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("answer"); // to the question, when one is asked
        QTest::addColumn<bool>("binds");
        QTest::addColumn<QString>("message");
        const int none = -1, ok = int(ModalResult::OK), cancel = int(ModalResult::Cancel);
        QTest::newRow("in circulation")
            << u"INTRODUCED"_s << QString() << kShopInn << none << true << QString();
        QTest::newRow("sold at a distance, shipped again")
            << u"RETIRED"_s << u"REMOTE_SALE"_s << kShopInn << ok << true
            << u"Вы отсканировали код, выбывший по причине Дистанционная продажа\r\nВы уверены, что хотите "
               "отгрузить его снова?"_s;
        QTest::newRow("sold at a distance, not shipped")
            << u"RETIRED"_s << u"REMOTE_SALE"_s << kShopInn << cancel << false
            << u"Вы отсканировали код, выбывший по причине Дистанционная продажа\r\nВы уверены, что хотите "
               "отгрузить его снова?"_s;
        QTest::newRow("applied")
            << u"APPLIED"_s << QString() << kShopInn << none << false
            << u"Вы отсканировали код в статусе НАНЕСЕН\r\nВведите код маркировки в оборот, "
               "потом отгружайте"_s;
        QTest::newRow("written off")
            << u"WRITTEN_OFF"_s << QString() << kShopInn << none << false
            << u"Вы пытаетесь отгрузить код в статусе WRITTEN_OFF\r\nОтгрузка возможна "
               "только в статусе \"В ОБОРОТЕ\""_s;
        QTest::newRow("unknown code") << QString() << QString() << QString() << none << false
                                      << u"Не удалось разобрать ответ от честного знака\r\nКод не найден"_s;
    }
    void shippingCheck()
    {
        QFETCH(QString, state);
        QFETCH(QString, reason);
        QFETCH(QString, owner);
        QFETCH(int, answer);
        QFETCH(bool, binds);
        QFETCH(QString, message);
        chooseOzon();
        f->cbAddKizMP->setChecked(false);
        f->cbChekStatusCode->setChecked(true);
        loadTemplate({u"P-1"_s}, {u"ii0001"_s});
        if (!state.isEmpty())
            codes->setCode(ki(1), state, owner, reason);
        if (answer >= 0)
            prompt->expectAnswer(ModalResult(answer));
        scan(u"ii0001"_s);
        scan(withTail(1));
        QCOMPARE(requestsTo(u"/api/v3/true-api/cises/info"_s).value(0).body,
                 (u"[\""_s + ki(1) + u"\"]"_s).toUtf8());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(status(1), binds ? u"3"_s : u"2"_s);
        QCOMPARE(bound(u"P-1"_s).has_value(), binds);
    }

    // The return list's check: a code that may go back fills the row's operator data;
    // one that may not gets one message naming every reason.
    void returnListCheck()
    {
        chooseOzon();
        readyList({u"P-1"_s, u"P-2"_s});
        FbsUnit::Unit.GridMode = Grid::Vozvrat;
        codes->setCode(ki(1), u"RETIRED"_s, kShopInn, u"REMOTE_SALE"_s);
        codes->setCode(ki(2), u"RETIRED"_s, u"500100732259"_s, u"RETAIL"_s, u"ИП Петров"_s);
        QVERIFY(f->CheckRowKiz(withTail(1), 1));
        QCOMPARE(f->sgOzon->Rows(1).mid(7, 1) + f->sgOzon->Rows(1).mid(10, 6) + f->sgOzon->Rows(1).mid(19, 1),
                 (QStringList{ki(1), u"ВЫБЫЛ"_s, u"Дистанционная продажа"_s, kShopInn, u"lp"_s,
                              u"Платье женское"_s, u"31.01.2030"_s, withTail(1).mid(ki(1).size())}));
        QVERIFY(!f->CheckRowKiz(withTail(2), 2));
        const QString bullet(QChar(7));
        QCOMPARE(prompt->texts(),
                 QStringList{u"Вы не сможете вернуть отсканированный КИЗ в оборот по причинам:\r\n"_s +
                             bullet +
                             u" КИЗ выбыл по причине \"Розничная продажа\" а для возврата нужна причина "
                             "\"Дистанционная продажа\"\r\n"_s +
                             bullet + u" Владельцем КИЗ являетесь не Вы, а ИП Петров ИНН 500100732259"_s});
        QCOMPARE(f->sgOzon->Cells(7, 2), QString());
    }

    // The two hidden buttons of the seller strip: codes of the order station's files
    // into column 4 (a byte-order mark dropped, short lines skipped, codes beyond the
    // last row unused), then into the base for postings it does not hold.
    void codesFromFilesIntoTheBase()
    {
        chooseOzon();
        bind(u"A"_s, withTail(9));
        f->sgFbs->setColCount(6);
        f->sgFbs->setRowCount(4);
        for (int r = 1; r <= 3; ++r) {
            f->sgFbs->setCells(1, r, QString(QChar(u'A' + r - 1)));
            f->sgFbs->setCells(5, r, u"QR"_s + QString::number(r));
        }
        const auto write = [this](const QString& name, const QByteArray& bytes) {
            QFile out(home->file(name));
            if (!out.open(QIODevice::WriteOnly))
                return QString();
            out.write(bytes);
            return out.fileName();
        };
        const QString first =
            write(u"one.txt"_s, "\xEF\xBB\xBF" + withTail(1).toUtf8() + "\r\n12345\r\n\r\n");
        const QString second = write(u"two.csv"_s, "  " + ki(2).toUtf8() + "  \n" + withTail(3).toUtf8() +
                                                       "\n" + ki(4).toUtf8());
        prompt->expectFiles({first, second});
        f->SpeedButton12Click();
        QCOMPARE(f->sgFbs->Cells(4, 1), withTail(1));
        QCOMPARE(f->sgFbs->Cells(4, 2), ki(2));
        QCOMPARE(f->sgFbs->Cells(4, 3), withTail(3));
        QCOMPARE(f->sgFbs->RowCount(), 4); // the fourth code has no row

        prompt->clearRecord();
        f->SpeedButton13Click();
        // A was in the base: it keeps its code, and the user is told.
        QCOMPARE(prompt->texts(), QStringList{u"Перезаписать?"_s});
        QCOMPARE(bound(u"A"_s)->value(u"dm_ki"_s).toString(), ki(9));
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), ki(2));
        QCOMPARE(bound(u"B"_s)->value(u"dm_kiz"_s).toString(), QString());
        QCOMPARE(bound(u"B"_s)->value(u"qr_zakaz"_s).toString(), u"QR2"_s);
        QCOMPARE(bound(u"C"_s)->value(u"dm_ki"_s).toString(), ki(3));
        QCOMPARE(bound(u"C"_s)->value(u"dm_kiz"_s).toString(), withTail(3).mid(ki(3).size()));

        // Files without a code, and a file that is not there, fill nothing.
        const QString empty = write(u"empty.txt"_s, "short\r\n");
        prompt->clearRecord();
        prompt->expectFiles({empty});
        f->SpeedButton12Click();
        QCOMPARE(prompt->texts(), QStringList{u"Открываемые файлы не содержат кодов маркировки"_s});
        prompt->clearRecord();
        prompt->expectFiles({home->file(u"missing.txt"_s)});
        f->SpeedButton12Click();
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось открыть файл с кодами маркировки"_s});
        QCOMPARE(f->sgFbs->Cells(4, 1), withTail(1));
    }

    // Binding in the base: a new posting, a code held by another posting (Cancel keeps
    // it there, OK moves it), a posting holding another code (asked when asked for),
    // clearing.
    void baseBinding()
    {
        chooseOzon();
        bind(u"A"_s, withTail(1));
        readyList({u"A"_s, u"B"_s, u"C"_s});
        QCOMPARE(f->sgOzon->Cells(7, 1), ki(1));

        prompt->expectAnswer(ModalResult::Cancel);
        QVERIFY(!f->SaveKizToOzonBase(u"B"_s, withTail(1), QString(), false));
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Отсканированный КИЗ уже присутствует в базе и привязан к заказу A\r\nОтвязать КИЗ от "
                     "старого заказа?"_s,
                     u"КИЗ не привязан к заказу. Отсканируйте другую этикетку"_s}));
        QCOMPARE(bound(u"A"_s)->value(u"dm_ki"_s).toString(), ki(1));
        QVERIFY(!bound(u"B"_s));

        prompt->expectAnswer(ModalResult::OK);
        QVERIFY(f->SaveKizToOzonBase(u"B"_s, withTail(1), QString(), false));
        QCOMPARE(bound(u"A"_s)->value(u"dm_ki"_s).toString(), QString());
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), ki(1));
        QCOMPARE(bound(u"B"_s)->value(u"inn"_s).toString(), kShopInn);
        QCOMPARE(f->sgOzon->Cells(7, 1), QString());
        QCOMPARE(f->sgOzon->Cells(7, 2), ki(1));
        QCOMPARE(f->sgOzon->Cells(19, 2), withTail(1).mid(ki(1).size()));

        // B holds a code: replacing it asks when the caller wants a question.
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::Cancel);
        QVERIFY(!f->SaveKizToOzonBase(u"B"_s, withTail(2), u"OZB"_s, true));
        QCOMPARE(prompt->texts(), QStringList{u"К заказу B уже привязан КИЗ "_s + ki(1) +
                                              u"\r\nОтвязать КИЗ от заказа и поменять на новый?"_s});
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), ki(1));
        prompt->expectAnswer(ModalResult::OK);
        QVERIFY(f->SaveKizToOzonBase(u"B"_s, withTail(2), u"OZB"_s, true));
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), ki(2));
        QCOMPARE(bound(u"B"_s)->value(u"qr_zakaz"_s).toString(), u"OZB"_s);
        // A, whose row is there with an empty code, is bound again without a question.
        prompt->clearRecord();
        QVERIFY(f->SaveKizToOzonBase(u"A"_s, ki(3), QString(), true));
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(bound(u"A"_s)->value(u"dm_kiz"_s).toString(), QString());

        QVERIFY(f->ClearOzonBaseKiz(u"B"_s));
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), QString());
        QVERIFY(f->ClearOzonBaseKiz(u"no such posting"_s));
    }

    // The list's pop-up: which items a click offers; "Сканировать КИЗ" on a bound row
    // asks, Cancel leaves no row targeted; a code scanned for the row goes to OZON and
    // into the base; "Удалить КИЗ" removes it at OZON and in the base.
    void listScanAndClear()
    {
        chooseOzon();
        bind(u"A"_s, withTail(1));
        readyList({u"A"_s, u"B"_s});
        f->sgOzon->setCells(1, 2, u"B"_s);
        clickRow(f->sgOzon, 1);
        QVERIFY(f->nScanOzon->isVisible());
        QVERIFY(f->nClearOzon->isVisible());
        // The supplies list leaves the items as the last click left them.
        FbsUnit::Unit.GridMode = Grid::Postavka;
        clickRow(f->sgOzon, 2);
        QVERIFY(f->nClearOzon->isVisible());
        FbsUnit::Unit.GridMode = Grid::Zakaz;
        clickRow(f->sgOzon, 2);
        QVERIFY(f->nScanOzon->isVisible());
        QVERIFY(!f->nClearOzon->isVisible());

        clickRow(f->sgOzon, 1);
        prompt->expectAnswer(ModalResult::Cancel);
        f->nScanOzon->trigger();
        QCOMPARE(FbsUnit::Unit.ScanRow, 0);
        QVERIFY(!f->pBottom->isVisible());

        clickRow(f->sgOzon, 2);
        f->nScanOzon->trigger();
        QCOMPARE(FbsUnit::Unit.ScanRow, 2);
        QVERIFY(f->pBottom->isVisible());
        QCOMPARE(FbsUnit::Unit.ScanKind, Scan::DM);
        screenshot(f, u"fbsscanner-list-scan.png"_s);
        scan(withTail(2));
        QCOMPARE(paths().join(u','), kChain);
        QCOMPARE(f->sgOzon->Cells(7, 2), ki(2));
        QCOMPARE(f->sgOzon->Cells(19, 2), withTail(2).mid(ki(2).size()));
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), ki(2));
        QVERIFY(f->pAction->isVisible());
        QVERIFY(f->pVivod->isVisible());

        http->clearRequests();
        clickRow(f->sgOzon, 2);
        prompt->expectAnswer(ModalResult::OK);
        f->nClearOzon->trigger();
        QVERIFY(!paths().contains(u"/ozon/v5/fbs/posting/product/exemplar/validate"_s));
        QVERIFY(requestsTo(u"/ozon/v6/fbs/posting/product/exemplar/set"_s)
                    .value(0)
                    .body.contains("\"marks\":[]"));
        QCOMPARE(f->sgOzon->Cells(7, 2), QString());
        QCOMPARE(bound(u"B"_s)->value(u"dm_ki"_s).toString(), QString());
        QCOMPARE(bound(u"A"_s)->value(u"dm_ki"_s).toString(), ki(1));
        screenshot(f, u"fbsscanner-list-cleared.png"_s);
    }

    // Removing a code: the base lets it go first and the row is emptied; OZON refusing
    // to drop the mark then tells the seller to do it in the cabinet. A base refusing
    // the change keeps the row and asks nothing of OZON.
    void failedReportOrBase()
    {
        chooseOzon();
        bind(u"A"_s, withTail(1));
        readyList({u"A"_s});
        http->reply(u"POST"_s, u"/ozon/v6/fbs/posting/product/exemplar/set"_s, 500,
                    R"({"code":13,"message":"internal error","details":[]})");
        clickRow(f->sgOzon, 1);
        prompt->expectAnswer(ModalResult::OK);
        f->nClearOzon->trigger();
        QCOMPARE(requestsTo(u"/ozon/v6/fbs/posting/product/exemplar/set"_s).size(), 1);
        QCOMPARE(bound(u"A"_s)->value(u"dm_ki"_s).toString(), QString());
        QCOMPARE(f->sgOzon->Cells(7, 1), QString());
        QCOMPARE(f->sgOzon->Cells(19, 1), QString());
        QCOMPARE(prompt->lastText(), u"Не удалось отвязать КИЗ от заказа A\r\nСделайте это самостоятельно в "
                                     "личном кабинете Озон"_s);
        QVERIFY(!f->pAction->isVisible());

        bind(u"A"_s, withTail(1));
        readyList({u"A"_s});
        lockBase();
        prompt->clearRecord();
        clickRow(f->sgOzon, 1);
        prompt->expectAnswer(ModalResult::OK);
        f->nClearOzon->trigger();
        QCOMPARE(prompt->texts().mid(1), QStringList{u"Не удалось удалить КИЗ из базы данных"_s});
        QVERIFY(requestsTo(u"/ozon/v6/fbs/posting/product/exemplar/set"_s).isEmpty());
        QCOMPARE(f->sgOzon->Cells(7, 1), ki(1));
    }

    // A code scanned for a list row: OZON refusing it leaves the row and the base as
    // they were and says so; the base refusing it after OZON took it says what to do.
    void failedBindReport()
    {
        chooseOzon();
        readyList({u"B"_s});
        clickRow(f->sgOzon, 1);
        f->nScanOzon->trigger();
        ozon->rejectMarks({withTail(2)});
        scan(withTail(2));
        QVERIFY(!bound(u"B"_s));
        QCOMPARE(f->sgOzon->Cells(7, 1), QString());
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Kод маркировки (КИЗ) не прошел проверку Озон\r\nОтсканируйте другой"_s,
                              u"КИЗ не передан в OZON и не сохранен в базе"_s}));

        ozon->rejectMarks({});
        lockBase();
        prompt->clearRecord();
        scan(withTail(2));
        QCOMPARE(requestsTo(u"/ozon/v6/fbs/posting/product/exemplar/set"_s).size(), 1);
        QVERIFY(!bound(u"B"_s));
        QCOMPARE(f->sgOzon->Cells(7, 1), QString());
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Не удалось привязать КИЗ к заказу, попробуйте отсканировать еще раз"_s,
                         u"КИЗ передан в OZON, но не сохранен в базе. Отсканируйте его для заказа B еще раз, "
                         "чтобы сохранить"_s}));
    }

    // In the template a code OZON refuses stays in its row, as the seller scanned it,
    // but not in the base, and the seller hears it; a base refusing it after OZON took
    // it says what to do.
    void templateFailedReport()
    {
        chooseOzon();
        loadTemplate({u"P-1"_s, u"P-2"_s}, {u"ii0001"_s, u"ii0002"_s});
        ozon->rejectMarks({withTail(1)});
        scan(u"ii0001"_s);
        scan(withTail(1));
        QCOMPARE(status(1), u"3"_s);
        QVERIFY(!bound(u"P-1"_s));
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Kод маркировки (КИЗ) не прошел проверку Озон\r\nОтсканируйте другой"_s,
                     u"КИЗ не передан в OZON и не сохранен в базе. Замените код маркировки заказа P-1"_s}));

        lockBase();
        prompt->clearRecord();
        scan(u"ii0002"_s);
        scan(withTail(2));
        QCOMPARE(requestsTo(u"/ozon/v1/fbs/posting/product/exemplar/update"_s).size(), 1);
        QVERIFY(!bound(u"P-2"_s));
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Не удалось привязать КИЗ к заказу, попробуйте отсканировать еще раз"_s,
                         u"КИЗ передан в OZON, но не сохранен в базе. Замените код маркировки заказа P-2, "
                         "чтобы сохранить его"_s}));
    }

    // The code template: written as the workbook the seller fills, read back by openpyxl
    // and by the program with the group separators kept.
    void codeTemplate()
    {
        chooseOzon();
        bind(u"A"_s, withTail(1));
        readyList({u"A"_s, u"B"_s});
        f->sgOzon->setColWidths(1, 120);
        const QString path = QDir(platform::homeDir()).filePath(u"template.xlsx"_s);
        prompt->expectFile(path);
        f->sbSaveXlsx->click();
        QCOMPARE(prompt->lastText(), u"Таблица сохранена в файл  "_s + path);
        QString error;
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Заказы"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows[0].toArray().toVariantList(),
                 (QVariantList{u"Номер заказа"_s, u"Артикул, название"_s, u"Цена, валюта"_s,
                               u"Код маркировки (КИЗ)"_s, u"Qr-код стикера"_s, u"SKU"_s, u"ГТИН"_s}));
        // The file spells each group separator "_x001D_", which openpyxl leaves as it is.
        QCOMPARE(rows[1].toArray().toVariantList(),
                 (QVariantList{u"A"_s, u"PL-42   Платье"_s, u"1390.00  RUB"_s,
                               withTail(1).replace(G, u"_x001D_"_s), u"OZA"_s, u"1234567890"_s,
                               u"04601234567890"_s}));
        QCOMPARE(rows[2].toArray()[3].toString(), QString());
        QVERIFY(sheet[u"a1"_s][u"bold"_s].toBool());
        QVERIFY(sheet[u"a1"_s][u"centre"_s].toBool());
        QCOMPARE(sheet[u"a1"_s][u"border"_s].toArray().toVariantList(),
                 (QVariantList{u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}));
        QVERIFY(!sheet[u"a2"_s][u"bold"_s].toBool());
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        QVERIFY(sheet[u"cols"_s][u"3"_s][u"width"_s].toDouble() >
                sheet[u"cols"_s][u"4"_s][u"width"_s].toDouble());
        QVERIFY(!sheet[u"cols"_s][u"5"_s][u"hidden"_s].toBool()); // SKU, though the list hides that column

        platform::XlsxSheet read;
        QVERIFY(platform::readXlsxFirstSheet(path, read));
        QCOMPARE(read.cell(1, 3), withTail(1));
        QCOMPARE(read.cell(1, 0), u"A"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestFbsScanner)
#include "tst_fbsscanner.moc"
