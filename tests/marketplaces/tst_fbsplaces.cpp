#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/MarketplacesSettings.h"
#include "platform/IniFile.h"
#include "support/FakePlaces.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using json = nlohmann::ordered_json;
namespace MS = MarketplacesSettings;

namespace {

const QString kInn = u"7707083893"_s;
const QString kNoPlaces = u"ОШИБКА!   Места осуществления деятельности не найдены\r\n"
                          u"Добавьте их в профиле личного кабинета честного знака"_s;

} // namespace

// The places of activity on the settings tab: asked from the operator's fake for the
// main window's product group, chosen in three linked lists and kept per shop INN.
class TestFbsPlaces : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<testsupport::FakePlaces> places;

    QStringList items(QComboBox* box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    void choose(int index)
    {
        f->acbFias->setCurrentIndex(index);
        emit f->acbFias->activated(index);
    }
    QString iniPath(Marketplace m) const
    {
        return FbsUnit::MarketplaceFolder(m) + (m == Marketplace::Ozon ? u"/OZON.ini"_s : u"/WB.ini"_s);
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        places =
            std::make_unique<testsupport::FakePlaces>(*http, [](const QString& t) { return t == u"tok"_s; });
        home->pointHostAt(u"TrueApi"_s, *http);
        places->setPlaces(u"lp"_s,
                          json::array({json{{"fiasId", "f1"}, {"address", "Москва"}, {"kpp", "770701001"}},
                                       json{{"fiasId", "f2"}, {"address", "Тверь"}},
                                       json{{"address", "Псков"}, {"kpp", "600101001"}}}));
        places->setPlaces(u"shoes"_s, json::array({json{{"fiasId", "f9"}, {"address", "Сочи"}}}));
        createForms();
        f = FbsForm;
        QVERIFY(f);
        f->show();
        Shoes::TokenCRPT = u"tok"_s;
        Shoes::KodTG = u"lp"_s;
    }
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
        places.reset();
        http.reset();
    }

    // Three places fill the lists in parallel, a missing value as a blank; choosing a
    // place moves the other two lists with it; the place is kept in the chosen
    // marketplace's file under the shop's INN and read back by its cabinet.
    void linkedListsAndKeptChoice()
    {
        f->bbMyMod->click();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(http->last().query, u"productGroups=lp"_s);
        QCOMPARE(items(f->acbFias), (QStringList{u"f1"_s, u"f2"_s, u" "_s}));
        QCOMPARE(items(f->acbKpp), (QStringList{u"770701001"_s, u" "_s, u"600101001"_s}));
        QCOMPARE(items(f->acbAdres), (QStringList{u"Москва"_s, u"Тверь"_s, u"Псков"_s}));
        QVERIFY(!f->acbFias->isEditable());
        QCOMPARE(f->acbFias->toolTip(), u"Москва"_s);

        choose(1);
        QCOMPARE(f->acbKpp->currentText(), u" "_s);
        QCOMPARE(f->acbAdres->currentText(), u"Тверь"_s);
        QCOMPARE(f->acbFias->toolTip(), u"Тверь"_s);
        choose(2);
        QCOMPARE(f->acbAdres->currentText(), u"Псков"_s);
        QCOMPARE(f->acbFias->toolTip(), u"КПП 600101001  Псков"_s);

        // Without a shop INN nothing is kept.
        f->cbViborMP->setCurrentIndex(0);
        f->INN_CZ->clear();
        f->sbSaveMod->click();
        QVERIFY(!QFile::exists(iniPath(Marketplace::Wb)));

        // Wildberries: its file, the shop's section; the cabinet reads the place back.
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        f->INN_CZ->setText(kInn + u" "_s);
        f->sbSaveMod->click();
        QVERIFY(!QFile::exists(iniPath(Marketplace::Ozon)));
        {
            MyIniFiles::TIniFile ini(iniPath(Marketplace::Wb));
            QCOMPARE(AppSettings::read(ini, kInn, MS::ModFias), QString());
            QCOMPARE(AppSettings::read(ini, kInn, MS::ModAdres), u"Псков"_s);
            QCOMPARE(AppSettings::read(ini, kInn, MS::ModKpp), u"600101001"_s);
            QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, u"token"_s));
            QVERIFY(ini.WriteString(u"API"_s, u"Inn"_s, kInn));
        }
        QVERIFY(!(QFile::permissions(iniPath(Marketplace::Wb)) & (QFile::ReadOther | QFile::ReadGroup)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"WB"_s));
        choose(0);
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        QCOMPARE(f->acbAdres->currentText(), u"Псков"_s);
        QCOMPARE(f->acbKpp->currentText(), u"600101001"_s);
        QCOMPARE(f->acbFias->toolTip(), u"КПП 600101001  Псков"_s);
        f->pcOzon->setCurrentWidget(f->tsSettings);
        testsupport::screenshot(f, u"fbs_settings_wildberries_places.png"_s);

        // OZON keeps its own in "OZON.ini".
        f->cbKabinet->setChecked(false);
        f->cbKabinetClick();
        f->cbViborMP->setCurrentIndex(1);
        f->INN_CZ->setText(kInn);
        choose(1);
        choose(0);
        f->sbSaveMod->click();
        MyIniFiles::TIniFile ozon(iniPath(Marketplace::Ozon));
        QCOMPARE(AppSettings::read(ozon, kInn, MS::ModFias), u"f1"_s);
        QCOMPARE(AppSettings::read(ozon, kInn, MS::ModAdres), u"Москва"_s);
        QCOMPARE(AppSettings::read(ozon, kInn, MS::ModKpp), u"770701001"_s);
    }

    // The group is the main window's at the moment of the click; a single place is an
    // edit rather than a list.
    void groupOfTheMoment()
    {
        f->bbMyMod->click();
        Shoes::KodTG = u"shoes"_s;
        f->bbMyMod->click();
        QCOMPARE(http->last().query, u"productGroups=shoes"_s);
        QCOMPARE(items(f->acbFias), QStringList{u"f9"_s});
        QCOMPARE(items(f->acbKpp), QStringList{u" "_s});
        QVERIFY(f->acbFias->isEditable());
        QCOMPARE(f->acbFias->toolTip(), u"Сочи"_s);
    }

    // Failures say what went wrong and keep the lists as they were.
    void failures_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << u"old"_s << u"lp"_s << true
                                 << u"Ошибка (401) при выполнении запроса: \r\nТокен недействителен"_s;
        QTest::newRow("no places") << u"tok"_s << u"tires"_s << true << kNoPlaces;
        QTest::newRow("no answer") << u"tok"_s << u"lp"_s << false
                                   << u"Сервер честного знака не отвечает или отсутствует интернет"_s;
    }
    void failures()
    {
        QFETCH(QString, token);
        QFETCH(QString, group);
        QFETCH(bool, reachable);
        QFETCH(QString, text);
        f->bbMyMod->click();
        Shoes::TokenCRPT = token;
        Shoes::KodTG = group;
        if (!reachable)
            AppSettings::write(AppSettings::HostTrueApi, u"http://127.0.0.1:9/"_s);
        f->bbMyMod->click();
        QCOMPARE(prompt->texts(), QStringList{text});
        QCOMPARE(items(f->acbAdres), (QStringList{u"Москва"_s, u"Тверь"_s, u"Псков"_s}));
    }
};

TEXTORIAN_TEST_MAIN(TestFbsPlaces)
#include "tst_fbsplaces.moc"
