#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkProfile.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

// The clothing groups: the clothing form and the forms of the later clothing waves,
// which share its settings keys, requests and card list and differ by their profiles.
const QStringList kGroups{u"lp"_s, u"lp3v"_s, u"lp4v"_s};

// The fourth wave keeps its date window under keys of its own.
QString startKeyOf(const QString& group)
{
    return group == "lp4v"_L1 ? u"dateStartGS4"_s : u"dateStartGS"_s;
}

std::unique_ptr<TNkCardForm> newForm(const QString& group)
{
    if (group == "lp3v"_L1)
        return std::make_unique<TNC_lp3v_frm>();
    if (group == "lp4v"_L1)
        return std::make_unique<TNC_lp4v_frm>();
    return std::make_unique<TNC_lp_frm>();
}

// Cards waiting for signing under a code every clothing group lists (gloves).
std::vector<json> sharedGoods(int count)
{
    std::vector<json> goods = FakeCatalogue::waitingGoods(count);
    for (json& g : goods)
        g["tnved"] = "4203300000";
    return goods;
}

} // namespace

// What the clothing groups' forms share, run once over each group: activation and the
// settings tab against the settings file, and the card list with its authorisation,
// paging, heading filter, status texts and sort against the fake catalogue.
class TestClothingGroups : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    QString inn = kInn;
    QList<int> pauses;

    std::unique_ptr<TNkCardForm> makeForm(const QString& group)
    {
        auto form = newForm(group);
        wireCardHost(*form, [this] { return inn; });
        form->pause = [this](int ms) { pauses << ms; };
        return form;
    }
    void store(const QString& key, const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, key, value);
    }
    QString stored(const QString& key)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }
    static void addGroups()
    {
        QTest::addColumn<QString>("group");
        for (const QString& g : kGroups)
            QTest::newRow(qPrintable(g)) << g;
    }
    static QStringList column(const TNkCardForm& form, int col)
    {
        QStringList out;
        for (int r = 1; r < form.sgNK->RowCount(); ++r)
            out << form.sgNK->Cells(col, r);
        return out;
    }
    void list(TNkCardForm& form, std::vector<json> goods)
    {
        catalogue->setListed(std::move(goods));
        form.cbStatusNK->setCurrentIndex(form.cbStatusNK->findText(u"Любой статус"_s));
        form.sbGetAllClick();
    }

private slots:
    void init()
    {
        startSession();
        inn = kInn;
        pauses.clear();
        Shoes::KodTG = u"lp"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- activation and the settings tab

    void activationReadsTheSettings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QDate>("startShown");
        QTest::addColumn<int>("countShown");
        for (const QString& g : kGroups) {
            const QByteArray n = g.toLatin1();
            const QDate first = g == "lp4v"_L1 ? QDate(2026, 2, 1) : QDate(2020, 1, 1);
            QTest::newRow(n + " kept") << g << u" 15.03.2023 "_s << u"7"_s << QDate(2023, 3, 15) << 7;
            QTest::newRow(n + " impossible date") << g << u"31.02.2020"_s << u"40"_s << first << 25;
            QTest::newRow(n + " year first") << g << u"2024-01-01"_s << u"abc"_s << first << 25;
            QTest::newRow(n + " missing") << g << QString() << QString() << first << 25;
        }
    }
    void activationReadsTheSettings()
    {
        QFETCH(QString, group);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QDate, startShown);
        QFETCH(int, countShown);
        if (!start.isNull())
            store(startKeyOf(group), start);
        // The other waves' window is not this group's.
        store(group == "lp4v"_L1 ? u"dateStartGS"_s : u"dateStartGS4"_s, u"11.11.2011"_s);
        if (!count.isNull())
            store(u"CountNK"_s, count);
        // The keys after a bad date are still read.
        store(u"MaterialNK"_s, u"1"_s);
        store(u"apikeyGS"_s, u"key-42"_s);
        auto form = makeForm(group);
        form->FormActivate();
        QCOMPARE(form->dtpStartGS->date(), startShown);
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
        QCOMPARE(form->udKolGs->value(), countShown);
        QVERIFY(form->switches.value(u"cbMaterial"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbBrand"_s)->isChecked());
        QVERIFY(!form->switches.value(u"cbRost"_s)->isChecked());
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        QVERIFY(form->cboxApiKey->isChecked());
        QCOMPARE(form->edApiKey->echoMode(), QLineEdit::Password);
    }

    void activationWithoutInnReadsNothing_data() { addGroups(); }
    void activationWithoutInnReadsNothing()
    {
        QFETCH(QString, group);
        store(u"apikeyGS"_s, u"key-42"_s);
        store(u"dateStartGS"_s, u"15.03.2023"_s);
        inn = u"  "_s;
        auto form = makeForm(group);
        form->ApiKeyGS = u"old"_s;
        form->FormActivate();
        QCOMPARE(form->dtpStartGS->date(), group == "lp4v"_L1 ? QDate(2026, 2, 1) : QDate(2020, 1, 1));
        QVERIFY(form->ApiKeyGS.isEmpty());
        QVERIFY(!form->cboxApiKey->isChecked());
    }

    void saveAndResetWriteTheSettings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QDate>("standardStart");
        QTest::addColumn<bool>("keyKept"); // a blank key edit keeps the stored key
        QTest::newRow("lp") << u"lp"_s << QDate(2020, 1, 1) << false;
        QTest::newRow("lp3v") << u"lp3v"_s << QDate(2024, 9, 1) << false;
        QTest::newRow("lp4v") << u"lp4v"_s << QDate(2026, 2, 1) << true;
    }
    void saveAndResetWriteTheSettings()
    {
        QFETCH(QString, group);
        QFETCH(QDate, standardStart);
        QFETCH(bool, keyKept);
        const QString startKey = startKeyOf(group);
        const QString stopKey = group == "lp4v"_L1 ? u"dateStopGS4"_s : u"dateStopGS"_s;
        store(u"apikeyGS"_s, u"key-42"_s);
        auto form = makeForm(group);
        form->FormActivate();
        // The page opened without a stored date starts from the first day of 2020.
        form->sbSettingsGSClick();
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        form->dtpStartGS->setDate(QDate(2022, 4, 5));
        form->dtpStopGS->setDate(QDate(2025, 6, 7));
        form->udKolGs->setValue(9);
        form->switches.value(u"cbRost"_s)->setChecked(true);
        form->sbSaveGSClick();
        QCOMPARE(stored(startKey), u"05.04.2022"_s);
        QCOMPARE(stored(stopKey), u"07.06.2025"_s);
        QCOMPARE(stored(u"CountNK"_s), u"9"_s);
        QCOMPARE(stored(u"RostNK"_s), u"1"_s);
        QCOMPARE(stored(u"apikeyGS"_s), u"key-42"_s);
        QCOMPARE(stored(u"ControlNK"_s), group == "lp4v"_L1 ? u"0"_s : u"<none>"_s);
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        // Only the group's own window keys are written; the times of day never.
        QCOMPARE(stored(group == "lp4v"_L1 ? u"dateStartGS"_s : u"dateStartGS4"_s), u"<none>"_s);
        QCOMPARE(stored(u"dateStartTime"_s), u"<none>"_s);

        // "Стандартные настройки" answered Yes: the standard values saved; the key
        // emptied and no longer used, or (where the group keeps it) still stored and used.
        form->sbSettingsGSClick();
        prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->lastText(), u"Вы уверены, что хотите установить стандартные настройки?"_s);
        QCOMPARE(stored(startKey), standardStart.toString(u"dd.MM.yyyy"_s));
        QCOMPARE(stored(u"CountNK"_s), u"25"_s);
        QCOMPARE(stored(u"RostNK"_s), u"0"_s);
        QCOMPARE(stored(u"PolNK"_s), u"1"_s);
        QCOMPARE(stored(u"apikeyGS"_s), keyKept ? u"key-42"_s : QString());
        QCOMPARE(form->ApiKeyGS, keyKept ? u"key-42"_s : QString());
        auto again = makeForm(group);
        again->FormActivate();
        QCOMPARE(again->dtpStartGS->date(), standardStart);
        QCOMPARE(again->cboxApiKey->isChecked(), keyKept);
    }

    // The page as each wave shows it: its own label of the portion, the times of day
    // on the third wave only, the protection switch on the fourth only.
    void settingsPageTexts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("countLabel");
        QTest::newRow("lp3v") << u"lp3v"_s << u"Количество карточек в запросе  реквизитов:"_s;
        QTest::newRow("lp4v") << u"lp4v"_s << u"Количество карточек в запросе получения реквизитов:"_s;
    }
    void settingsPageTexts()
    {
        QFETCH(QString, group);
        QFETCH(QString, countLabel);
        auto form = makeForm(group);
        QStringList labels;
        for (const QLabel* l : form->tsSettings->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY2(labels.contains(countLabel), qPrintable(labels.join(u'|')));
        const bool fourth = group == "lp4v"_L1;
        QCOMPARE(form->dtpStartTime->isHidden(), fourth);
        QCOMPARE(form->dtpStopTime->isHidden(), fourth);
        QCOMPARE(form->switches.contains(u"cbKontrol"_s), fourth);
        QCOMPARE(form->udKolGs->minimum(), 1);
        QCOMPARE(form->udKolGs->maximum(), 25);
        QCOMPARE(form->sbSaveGS->text(), u"Сохранить настройки"_s);
        QCOMPARE(form->sbDefaultGS->text(), u"Стандартные настройки"_s);
        form->resize(900, 700);
        form->show();
        form->sbSettingsGSClick();
        testsupport::screenshot(form.get(), u"settings_"_s + group + u".png"_s);
    }

    // A key edit cleared and saved: the third wave forgets the key, the fourth keeps
    // the stored one in use. A stored date that is no date opens the page at the
    // first day of 2020 (the stop at today) instead of stopping it.
    void clearedKeyAndBadDatesOnThePage_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("keyKept");
        QTest::newRow("lp3v") << u"lp3v"_s << false;
        QTest::newRow("lp4v") << u"lp4v"_s << true;
    }
    void clearedKeyAndBadDatesOnThePage()
    {
        QFETCH(QString, group);
        QFETCH(bool, keyKept);
        const bool fourth = group == "lp4v"_L1;
        store(u"apikeyGS"_s, u"key-42"_s);
        store(fourth ? u"dateStartGS4"_s : u"dateStartGS"_s, u"31.02.2020"_s);
        store(fourth ? u"dateStopGS4"_s : u"dateStopGS"_s, u"завтра"_s);
        auto form = makeForm(group);
        form->FormActivate();
        form->sbSettingsGSClick();
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
        QVERIFY(form->cboxApiKey->isChecked());
        form->edApiKey->clear();
        form->sbSaveGSClick();
        QCOMPARE(stored(u"apikeyGS"_s), keyKept ? u"key-42"_s : QString());
        QCOMPARE(form->ApiKeyGS, keyKept ? u"key-42"_s : QString());
        form->sbSettingsGSClick();
        QCOMPARE(form->cboxApiKey->isChecked(), keyKept);
        QCOMPARE(form->edApiKey->isHidden(), !keyKept);
        QCOMPARE(form->edApiKey->echoMode(), QLineEdit::Password);
    }

    // A date-window key the settings table does not hold is refused with the file.
    void profileDateKeysMustBeKnown_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("read");
        QTest::newRow("own keys")
            << QByteArray(R"({"settings":{"startKey":"dateStartGS4","stopKey":"dateStopGS4"}})") << true;
        QTest::newRow("unknown start") << QByteArray(R"({"settings":{"startKey":"dateStartGS5"}})") << false;
        QTest::newRow("unknown stop") << QByteArray(R"({"settings":{"stopKey":"PathNC"}})") << false;
        QTest::newRow("kept key not a switch")
            << QByteArray(R"({"settings":{"keyKeptWhenBlank":"yes"}})") << false;
    }
    void profileDateKeysMustBeKnown()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, read);
        NkProfile::Profile p;
        QString error;
        QCOMPARE(NkProfile::read(file, p, &error), read);
        QCOMPARE(error.isEmpty(), read);
        QCOMPARE(p.settings.startKey, read ? u"dateStartGS4"_s : u"dateStartGS"_s);
    }

    void protectionControlIsAFourthWaveSetting()
    {
        store(u"ControlNK"_s, u"1"_s);
        auto form = makeForm(u"lp4v"_s);
        form->FormActivate();
        QCheckBox* control = form->switches.value(u"cbKontrol"_s);
        QVERIFY(control);
        QVERIFY(control->isChecked());
        QCOMPARE(control->text(), u"Отключить контроль признака индивидуальной защиты"_s);
        control->setChecked(false);
        form->sbSaveGSClick();
        QCOMPARE(stored(u"ControlNK"_s), u"0"_s);
        QVERIFY(!makeForm(u"lp3v"_s)->switches.contains(u"cbKontrol"_s));
    }

    // The session window's list of a wave's cards: the name column always titled, the
    // kind (3 to 7) unless hidden, the country (8 on) only when wider than 10 pixels;
    // the empty ones stay hidden.
    void sessionListTitles_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("lp3v") << u"lp3v"_s;
        QTest::newRow("lp4v") << u"lp4v"_s;
    }
    void sessionListTitles()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        platform::StringGrid grid;
        grid.setColCount(17);
        grid.setRowCount(2);
        grid.setRows(1, {u"1"_s, u"04601234567890"_s, QString(), u"Бренд"_s, QString(), u"A-1"_s, u"СИНИЙ"_s,
                         u"48"_s, u"МУЖСКОЙ"_s, u"Хлопок"_s, u"4203300000"_s, u"4203"_s, QString(), u"RU"_s,
                         kInn, u"Опубликована"_s, u"Единица товара"_s});
        form->TitleSUZGrid(grid);
        const QStringList titles{u"№"_s,
                                 u"GTIN"_s,
                                 u"Наименование товара"_s,
                                 u"Бренд"_s,
                                 QString(),
                                 u"Артикул/Модель"_s,
                                 u"Цвет"_s,
                                 u"Размер"_s,
                                 u"Целевой пол"_s,
                                 u"Состав изделия"_s,
                                 u"ТН ВЭД"_s,
                                 u"Гр.ТН ВЭД"_s,
                                 QString(),
                                 u"Country"_s,
                                 u"ИНН произв."_s,
                                 u"Статус"_s,
                                 u"Тип карточки"_s};
        QCOMPARE(grid.Rows(0), titles);
        for (int col : {4, 12})
            QCOMPARE(grid.ColWidths(col), -1);
        QVERIFY(grid.ColWidths(2) > 10);
    }

    // ---- the card list

    void listRequestCarriesTheKeyOrTheToken_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("apikey");
        for (const QString& g : kGroups) {
            const QByteArray n = g.toLatin1();
            QTest::newRow(n + " bearer") << g << QString();
            QTest::newRow(n + " apikey") << g << u"secret-key-314159"_s;
            QTest::newRow(n + " blank key") << g << u"   "_s;
        }
    }
    void listRequestCarriesTheKeyOrTheToken()
    {
        QFETCH(QString, group);
        QFETCH(QString, apikey);
        auto form = makeForm(group);
        form->FormActivate();
        catalogue->setApiKey(apikey);
        form->ApiKeyGS = apikey;
        form->dtpStartGS->setDate(QDate(2021, 2, 3));
        form->dtpStopGS->setDate(QDate(2024, 5, 6));
        form->dtpStartTime->setTime(QTime(1, 2, 3));
        form->dtpStopTime->setTime(QTime(22, 0, 0));
        SUZ_Unit::setLogEnabled(true);
        list(*form, sharedGoods(1));
        SUZ_Unit::setLogEnabled(false);
        const testsupport::RecordedRequest r = http->last();
        QCOMPARE(r.path, u"/v4/product-list"_s);
        // The fourth wave asks for whole days whatever the time pickers say.
        const QString window = group == "lp4v"_L1
                                   ? u"from_date=2021-02-03%2000:00:00&to_date=2024-05-06%2023:59:59"_s
                                   : u"from_date=2021-02-03%2001:02:03&to_date=2024-05-06%2022:00:00"_s;
        QVERIFY2(r.query.startsWith(u"limit=1000&offset=0&"_s + window), qPrintable(r.query));
        const bool keyed = !apikey.trimmed().isEmpty();
        QCOMPARE(r.param(u"apikey"_s), keyed ? apikey : QString());
        QCOMPARE(r.hasHeader("Authorization"), !keyed);
        if (!keyed)
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        // Neither the key nor the token reaches the exchange log.
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY(log.contains(u"/v4/product-list?"_s));
        QVERIFY(!log.contains(u"operator-token"_s));
        if (keyed)
            QVERIFY(!log.contains(apikey));
    }

    // Each bulk request of the form is authorised as the group says: the GTIN
    // generation and the publication documents by the participant's key when there
    // is one, the table's feed so only on the fourth wave, the drafts sent to
    // moderation and the signed publication always by the operator's token.
    void requestsCarryTheKeyOrTheToken_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("apikey");
        QTest::addColumn<bool>("keyed");
        const QString key = u"secret-key-314159"_s;
        for (const QString& g : kGroups) {
            const QByteArray n = g.toLatin1();
            for (const QString& request : {u"generate"_s, u"feed"_s, u"moderation"_s, u"publication"_s}) {
                const QByteArray row = n + ' ' + request.toLatin1();
                const bool takesKey = request == "generate"_L1 || request == "publication"_L1 ||
                                      (request == "feed"_L1 && g == "lp4v"_L1);
                QTest::newRow(row + " token") << g << request << QString() << false;
                QTest::newRow(row + " key") << g << request << key << takesKey;
            }
        }
    }
    void requestsCarryTheKeyOrTheToken()
    {
        QFETCH(QString, group);
        QFETCH(QString, request);
        QFETCH(QString, apikey);
        QFETCH(bool, keyed);
        catalogue->setApiKey(apikey);
        catalogue->addSamples();
        auto form = makeForm(group);
        form->FormActivate();
        form->ApiKeyGS = apikey;
        QString path;
        SUZ_Unit::setLogEnabled(true);
        if (request == "generate"_L1) {
            catalogue->setDrafts({u"04601234567890"_s});
            QCOMPARE(form->GenerateGtin(5).code, 200);
            path = u"/v3/generate-gtins"_s;
            QVERIFY(http->last().query.startsWith(u"quantity=5"_s));
        } else if (request == "feed"_L1) {
            form->ModeNK = u"NABOR"_s;
            form->sgNK->setColCount(7);
            form->sgNK->setRowCount(2);
            form->sgNK->setRows(0, form->profile().layouts.value(u"NABOR"_s).titles);
            form->sgNK->setRows(1, {u"4601111111118"_s, u"Набор «Двойка»"_s, u"Бренд"_s, u"4203300000"_s,
                                    u"Две пары"_s, u"4602222222226"_s, u"2"_s});
            // The fourth wave tells a set feed in the words of its card feed.
            QCOMPARE(form->SaveSetCards(0),
                     group == "lp4v"_L1
                         ? u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s
                         : u"Черновики карточек наборов успешно созданы. Присвоен feed_id feed-1"_s);
            path = u"/v3/feed"_s;
            // The body travels as UTF-8.
            QVERIFY(QString::fromUtf8(catalogue->feeds().last()).contains(u"Набор «Двойка»"_s));
        } else if (request == "moderation"_L1) {
            form->ModeNK = u"AL"_s;
            form->sgNK->setColCount(8);
            form->sgNK->setRowCount(2);
            form->sgNK->setCells(5, 1, u"Черновик"_s);
            form->sgNK->setCells(6, 1, u"1040323"_s);
            form->sbAllModerationClick();
            QCOMPARE(prompt->texts().value(0),
                     u"Карточки товаров успешно отправлены на модерацию\r\n1040323\r\n"_s);
            path = u"/v3/feed-moderation"_s;
        } else {
            list(*form, sharedGoods(1));
            form->host.sign = [](const QByteArray&) { return u"c2lnbmF0dXJl"_s; };
            form->sbSignAllClick();
            path = u"/v3/feed-product-document"_s;
            // The signed documents go back with the token and their encoding header.
            testsupport::RecordedRequest sign;
            for (const testsupport::RecordedRequest& r : http->requests())
                if (r.path == "/v3/feed-product-sign-pkcs"_L1)
                    sign = r;
            QCOMPARE(sign.path, u"/v3/feed-product-sign-pkcs"_s);
            QCOMPARE(sign.header("Authorization"), QByteArray("Bearer operator-token"));
            QCOMPARE(sign.header("Content-encoding"), QByteArray("base64"));
            QVERIFY(sign.param(u"apikey"_s).isEmpty());
            // The document is signed and sent back byte for byte as the catalogue gave it.
            const json upload = json::parse(catalogue->uploads().last().toStdString());
            const std::string goodId = upload.at(0).at("goodId").get<std::string>();
            const QByteArray xml = QByteArray::fromBase64(
                QByteArray::fromStdString(upload.at(0).at("base64Xml").get<std::string>()));
            QVERIFY(!xml.isEmpty());
            QCOMPARE(xml, catalogue->documentOf(QString::fromStdString(goodId)));
        }
        SUZ_Unit::setLogEnabled(false);
        QList<testsupport::RecordedRequest> sent;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == path)
                sent << r;
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].param(u"apikey"_s), keyed ? apikey : QString());
        QCOMPARE(sent[0].query.endsWith(u"apikey="_s + apikey), keyed);
        QCOMPARE(sent[0].header("Authorization"), keyed ? QByteArray() : QByteArray("Bearer operator-token"));
        // Neither the key nor the token reaches the exchange log; the drafts sent to
        // moderation are not logged at all.
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QCOMPARE(log.contains(path + u'?') || log.contains(path + u"\r\n"_s), request != "moderation"_L1);
        QVERIFY(!log.contains(u"operator-token"_s));
        QVERIFY(!log.contains(u"secret-key"_s));
    }

    // The texts of result codes are the catalogue's on every clothing form.
    void resultTexts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        for (const QString& g : kGroups) {
            const QByteArray n = g.toLatin1();
            QTest::newRow(n + " 0") << g << 0 << u"Запрос не отправлен. Проверьте доступность интернета"_s;
            QTest::newRow(n + " 401") << g << 401 << u"Не авторизован, в запросе отсутствует apikey/token"_s;
            QTest::newRow(n + " 413") << g << 413 << u"Размер запроса превышает лимит"_s;
            QTest::newRow(n + " 418") << g << 418 << u"Не известная ошибка"_s;
        }
    }
    void resultTexts()
    {
        QFETCH(QString, group);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(makeForm(group)->HttpResultText(code), text);
    }

    void listPagesFollowTheTotal_data() { addGroups(); }
    void listPagesFollowTheTotal()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        form->FormActivate();
        list(*form, sharedGoods(2500));
        QStringList offsets;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                offsets << r.param(u"offset"_s);
        QCOMPARE(offsets, (QStringList{u"0"_s, u"1000"_s, u"2000"_s}));
        QCOMPARE(pauses, (QList<int>{1000, 1000}));
        QCOMPARE(form->sgNK->RowCount(), 2501);
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->lbItog->text(), u"2500"_s);
        form->resize(1200, 760);
        form->show();
        testsupport::screenshot(form.get(), u"cardlist_"_s + group + u".png"_s);
    }

    // A list of cards of every heading a wave marks, and of headings it does not, over
    // two pages: the wave's cards are all listed, in the catalogue's order, and no other.
    void listHoldsEveryHeadingOfTheWave_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("foreign");
        QTest::newRow("lp3v") << u"lp3v"_s << QStringList{u"6201100000"_s, u"6403990000"_s, u"6302100000"_s};
        // Of 4203 and 6211 the fourth wave lists some codes only.
        QTest::newRow("lp4v") << u"lp4v"_s
                              << QStringList{u"6201100000"_s, u"4203100000"_s, u"6211329000"_s,
                                             u"6111200000"_s};
    }
    void listHoldsEveryHeadingOfTheWave()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, foreign);
        auto form = makeForm(group);
        form->FormActivate();
        const QStringList own = form->profile().views.tnVedGroups;
        QVERIFY(own.size() >= 20);
        const std::vector<json> goods = FakeCatalogue::goodsOfCodes(own + foreign, 1500);
        QStringList kept;
        for (const json& g : goods) {
            const QString code = QString::fromStdString(g["tnved"].get<std::string>());
            if (!foreign.contains(code))
                kept << QString::fromStdString(g["gtin"].get<std::string>());
        }
        list(*form, goods);
        QStringList offsets;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                offsets << r.param(u"offset"_s);
        QCOMPARE(offsets, (QStringList{u"0"_s, u"1000"_s}));
        QCOMPARE(column(*form, 1), kept);
        QCOMPARE(form->lbItog->text(), QString::number(kept.size()));
    }

    // Too many cards in the date window: the catalogue's words and the total, and the
    // settings page opened to narrow the window.
    void tooManyCardsOpenTheSettings_data() { addGroups(); }
    void tooManyCardsOpenTheSettings()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        form->FormActivate();
        catalogue->setTooMany(25000);
        list(*form, sharedGoods(1));
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"Слишком много карточек в ответе\r\nКоличество Ваших карточек в Национальном "
                     u"каталоге 25000\r\nИзмените диапазон дат запроса в настройках и повторите запрос"_s});
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QCOMPARE(form->sgNK->RowCount(), 1);
    }

    void listKeepsTheGroupsHeadings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("kept");
        // 6204 dresses and 6302 linen are clothing's; 6111 babies' garments and 6115
        // hosiery the third wave's; 4203 leather clothing both, and gloves (4203300000)
        // all three.
        QTest::newRow("lp") << u"lp"_s << QStringList{u"6204420000"_s, u"4203100000"_s, u"6302100000"_s,
                                                      u"4203300000"_s, u"6211321000"_s, u"6211329000"_s};
        QTest::newRow("lp3v") << u"lp3v"_s << QStringList{u"6111200000"_s, u"4203100000"_s, u"6115950000"_s,
                                                          u"4203300000"_s, u"6211321000"_s, u"6211329000"_s};
        // The fourth wave lists 6204 whole, but of 4203 and 6211 some codes only.
        QTest::newRow("lp4v") << u"lp4v"_s << QStringList{u"6204420000"_s, u"4203300000"_s, u"6211321000"_s};
    }
    void listKeepsTheGroupsHeadings()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, kept);
        auto form = makeForm(group);
        form->FormActivate();
        const QStringList codes{u"6204420000"_s, u"6111200000"_s, u"4203100000"_s,
                                u"6403990000"_s, u"6302100000"_s, u"6115950000"_s,
                                u"4203300000"_s, u"6211321000"_s, u"6211329000"_s};
        std::vector<json> goods;
        QStringList gtinsKept;
        for (int i = 0; i < codes.size(); ++i) {
            const QString gtin = u"046000000000%1"_s.arg(i, 2, 10, QChar(u'0'));
            goods.push_back(FakeCatalogue::listedGood(gtin, u"Изделие \"%1\""_s.arg(i), u"draft"_s,
                                                      {u"draft"_s}, 10 + i, codes.at(i)));
            if (kept.contains(codes.at(i)))
                gtinsKept << gtin;
        }
        list(*form, std::move(goods));
        QCOMPARE(column(*form, 1), gtinsKept);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"AL"_s).titles);
        QCOMPARE(form->sgNK->Cells(2, 1), u"Изделие \"%1\""_s.arg(codes.indexOf(kept.first())));
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("many");
        QTest::addColumn<QString>("listed"); // the attribute views' detailed status
        for (const QString& g : kGroups) {
            const QByteArray n = g.toLatin1();
            const bool wave = g != "lp"_L1;
            QTest::newRow(n + " published")
                << g << u"published"_s << u"Опубликована"_s << u"Опубликована"_s << u"Опубликована"_s;
            QTest::newRow(n + " two") << g << u"errors,notsigned"_s << u"Не известно"_s
                                      << u"Требует изменений, Ожидает подписания"_s
                                      << (wave ? u"Требует изменений; Ожидает подписания"_s
                                               : u"Требует изменений, Ожидает подписания"_s);
            // The views name a published card first.
            QTest::newRow(n + " draft published")
                << g << u"[\"draft\",\"published\"]"_s << u"Не известно"_s << u"Черновик, Опубликована"_s
                << (wave ? u"Опубликована; Черновик"_s : u"Черновик, Опубликована"_s);
            QTest::newRow(n + " none") << g << u"lost"_s << u"Не известно"_s << u"Неизвестный статус"_s
                                       << (wave ? u"lost"_s : u"Неизвестный статус"_s);
        }
        // The third wave names an archived card; the other waves' single status does not,
        // nor does the fourth wave's detailed status of the views.
        QTest::newRow("lp archived") << u"lp"_s << u"archived"_s << u"Не известно"_s << u"В архиве"_s
                                     << u"В архиве"_s;
        QTest::newRow("lp3v archived")
            << u"lp3v"_s << u"archived"_s << u"В архиве"_s << u"В архиве"_s << u"В архиве"_s;
        QTest::newRow("lp4v archived")
            << u"lp4v"_s << u"archived"_s << u"Не известно"_s << u"В архиве"_s << u"archived"_s;
    }
    void statusTexts()
    {
        QFETCH(QString, group);
        QFETCH(QString, status);
        QFETCH(QString, one);
        QFETCH(QString, many);
        QFETCH(QString, listed);
        auto form = makeForm(group);
        QCOMPARE(form->CardStatusText(status), one);
        QCOMPARE(form->CardStatusesText(status), many);
        QCOMPARE(form->CardStatusesList(status), listed);
    }

    // The working table's titles: the fourth wave leaves the status column untitled
    // and titles its optional columns only while they are shown, so an empty one
    // stays hidden.
    void workingTableTitles_data() { addGroups(); }
    void workingTableTitles()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        QCOMPARE(titles.size(), 31);
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        for (int c : {5, 13, 17, 30})
            form->sgNK->setColWidths(c, -1);
        form->TitleSgNK();
        const bool fourth = group == "lp4v"_L1;
        QCOMPARE(form->sgNK->Cells(5, 0), u"Вид изделия"_s);
        QCOMPARE(form->sgNK->Cells(13, 0), fourth ? QString() : u"Вид товара (при отсутствии)"_s);
        QCOMPARE(form->sgNK->Cells(17, 0), fourth ? QString() : u"Категория"_s);
        QCOMPARE(form->sgNK->Cells(18, 0), u"Отказное письмо"_s);
        QCOMPARE(form->sgNK->Cells(29, 0), u"Id в каталоге"_s);
        QCOMPARE(form->sgNK->Cells(30, 0), fourth ? QString() : u"Статус в каталоге"_s);
    }

    void titleClickSortsTheList_data() { addGroups(); }
    void titleClickSortsTheList()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        form->FormActivate();
        list(*form, {FakeCatalogue::listedGood(u"04600000000011"_s, u"Трусы"_s, u"draft"_s, {u"draft"_s}, 11,
                                               u"4203300000"_s),
                     FakeCatalogue::listedGood(u"04600000000028"_s, u"Берет"_s, u"draft"_s, {u"draft"_s}, 12,
                                               u"4203300000"_s),
                     FakeCatalogue::listedGood(u"04600000000035"_s, u"Майка"_s, u"draft"_s, {u"draft"_s}, 13,
                                               u"4203300000"_s)});
        form->sgNKMouseUp(2, 0);
        QCOMPARE(column(*form, 2), (QStringList{u"Берет"_s, u"Майка"_s, u"Трусы"_s}));
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"AL"_s).titles);
    }

    // The mode of the table: the clothing form starts a working table at its first
    // showing and a cleared table becomes a working table; the later waves are in the
    // card list's mode from their creation, and neither the first showing nor clearing
    // changes it.
    void modeAfterShowingAndClearing_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cleared");
        QTest::newRow("lp") << u"lp"_s << u"TK"_s << u"TK"_s;
        QTest::newRow("lp3v") << u"lp3v"_s << u"AL"_s << u"AL"_s;
        QTest::newRow("lp4v") << u"lp4v"_s << u"AL"_s << u"AL"_s;
    }
    void modeAfterShowingAndClearing()
    {
        QFETCH(QString, group);
        QFETCH(QString, shown);
        QFETCH(QString, cleared);
        auto form = makeForm(group);
        QCOMPARE(form->ModeNK, u"AL"_s);
        form->FormActivate();
        form->FormShow();
        QCOMPARE(form->ModeNK, shown);
        list(*form, sharedGoods(2));
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->sgNK->RowCount(), 3);
        form->cbClearNKClick();
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->ModeNK, cleared);
    }

    // After a list, "Отправить все на модерацию" is offered for drafts and for cards
    // that need changes, but not for archived ones.
    void moderationPanelAfterAList_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detailed");
        QTest::addColumn<bool>("offered");
        for (const QString& g : kGroups) {
            const QByteArray name = g.toLatin1();
            QTest::newRow(name + " draft") << g << u"draft"_s << u"draft"_s << true;
            QTest::newRow(name + " needs changes") << g << u"draft"_s << u"errors"_s << true;
            QTest::newRow(name + " archived, needs changes") << g << u"archived"_s << u"errors"_s << false;
            QTest::newRow(name + " on moderation") << g << u"draft"_s << u"moderation"_s << false;
        }
    }
    void moderationPanelAfterAList()
    {
        QFETCH(QString, group);
        QFETCH(QString, status);
        QFETCH(QString, detailed);
        QFETCH(bool, offered);
        auto form = makeForm(group);
        form->FormActivate();
        list(*form, {FakeCatalogue::listedGood(u"04600000000011"_s, u"Трусы"_s, status, {detailed}, 11,
                                               u"4203300000"_s),
                     FakeCatalogue::listedGood(u"04600000000028"_s, u"Берет"_s, u"published"_s,
                                               {u"published"_s}, 12, u"4203300000"_s)});
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->pModerat->isVisibleTo(form.get()), offered);
    }

    // "Отправить все на модерацию" on the card list: the clothing form sends the rows
    // that are exactly a draft or exactly need changes; the later waves every row whose
    // detailed status holds a draft.
    void draftsOfTheListToModeration_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("lp") << u"lp"_s << QStringList{u"11"_s, u"13"_s};
        QTest::newRow("lp3v") << u"lp3v"_s << QStringList{u"11"_s, u"12"_s};
        QTest::newRow("lp4v") << u"lp4v"_s << QStringList{u"11"_s, u"12"_s};
    }
    void draftsOfTheListToModeration()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, sent);
        auto form = makeForm(group);
        form->FormActivate();
        const QStringList detailed{u"Черновик"_s, u"Черновик, Требует изменений"_s, u"Требует изменений"_s,
                                   u"Опубликована"_s};
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(int(detailed.size()) + 1);
        for (int r = 1; r <= detailed.size(); ++r) {
            form->sgNK->setCells(5, r, detailed.at(r - 1));
            form->sgNK->setCells(6, r, QString::number(10 + r));
        }
        form->SaveModerationDraft();
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v3/feed-moderation"_L1)
                asked << r.param(u"good_id"_s);
        QCOMPARE(asked, sent);
    }

    // The working table's feed unanswered or refused: the clothing form tells the code
    // and its description; the later waves say the catalogue is out of reach, and tell a
    // refusal by its code and the code's text alone. "%T" stands for the code's text.
    void tableFeedFailures_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // -1: no answer
        QTest::addColumn<int>("moderation");
        QTest::addColumn<QString>("message");
        QTest::newRow("lp no answer")
            << u"lp"_s << -1 << 1 << u"Ошибка (0) при отправке на модерацию. Описание: %T"_s;
        QTest::newRow("lp refused, moderation")
            << u"lp"_s << 500 << 1 << u"Ошибка (500) при отправке на модерацию. Описание: %T"_s;
        QTest::newRow("lp refused, drafts")
            << u"lp"_s << 500 << 0 << u"Ошибка (500) при сохранении черновиков. Описание: %T"_s;
        for (const QString& g : {u"lp3v"_s, u"lp4v"_s}) {
            QTest::addRow("%s no answer", qPrintable(g))
                << g << -1 << 1
                << u"Национальный каталог не доступен или отсутствует интернет. Попробуйте позже"_s;
            QTest::addRow("%s refused, moderation", qPrintable(g))
                << g << 500 << 1 << u"Ошибка (500) при отправке на модерацию. %T"_s;
            QTest::addRow("%s refused, drafts", qPrintable(g))
                << g << 500 << 0 << u"Ошибка (500) при сохранении черновиков. %T"_s;
        }
    }
    void tableFeedFailures()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(int, moderation);
        QFETCH(QString, message);
        auto form = makeForm(group);
        form->FormActivate();
        if (status == -1)
            http->noAnswer(u"POST"_s, u"/v3/feed"_s);
        else
            http->on(u"POST"_s, u"/v3/feed"_s, [status](const testsupport::RecordedRequest&) {
                testsupport::FakeResponse r;
                r.status = status;
                return r;
            });
        // A card already in the catalogue, as a technical card of the working table.
        const NkProfile::Feed& f = form->profile().feed;
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(0, titles);
        form->sgNK->setCells(f.colGroup, 1, u"4203"_s);
        form->sgNK->setCells(f.colName, 1, u"Перчатки рабочие"_s);
        form->sgNK->setCells(f.colBrand, 1, u"Бренд"_s);
        form->sgNK->setCells(f.colCode, 1, u"4203300000"_s);
        form->sgNK->setCells(f.colKind, 1, u"Техническая карточка"_s);
        form->sgNK->setCells(f.colGoodId, 1, u"3050001"_s);
        QCOMPARE(form->SaveModerationAll(moderation),
                 QString(message).replace(u"%T"_s, form->HttpResultText(status == -1 ? 0 : status)));
    }
};

TEXTORIAN_TEST_MAIN(TestClothingGroups)
#include "tst_clothinggroups.moc"
