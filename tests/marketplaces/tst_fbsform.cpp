/*
 * Drives the marketplace window through its widgets and handlers, then checks what the user sees,
 * what is written to the settings file and which databases open. init() gives each test a new
 * session and new forms; a test may then lay down a cabinet file with writeCabinetIni(), show the
 * window with open() and steer it with choose() and cabinet(). Files, settings and queued prompt
 * answers have to be in place before the step that reads them. The window, the global
 * FbsUnit::Unit state and the recorded prompt texts are compared after each step, so the order of
 * calls inside a test matters.
 */
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeMarketplaces.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Grid;
using FbsUnit::Marketplace;
using testsupport::screenshot;

namespace {

// Two participants are needed because the remembered cabinet is stored in a section named after
// the INN. kSellerInn also names the section of the cabinet file that holds the seller's place.
const QString kInn = u"7707083893"_s;
const QString kSellerInn = u"500100732259"_s;

// Looks at the read and write bits of group and others: mode 0600 passes, 0644 fails on its two
// read bits. It does not tell whether the file exists, so that is a check of its own.
bool usersAlone(const QString& path)
{
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    return !(QFile::permissions(path) & others);
}

} // namespace

// The marketplace window's frame inside the program: the way in, the marketplace and
// cabinet switches, the remembered cabinet, the settings it reads, its databases.
class TestFbsForm : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;

    // Asks about the tab itself, not about the page being current. A widget that is no page has
    // index -1, which counts as not shown.
    bool tabShown(QWidget* tab) const { return f->pcOzon->isTabVisible(f->pcOzon->indexOf(tab)); }
    // WindowText is the palette role a QLabel draws its text with, so this suits labels; the
    // scanner field is compared by its Base role instead.
    QColor fontColour(QWidget* w) const { return w->palette().color(QPalette::WindowText); }
    QString cabinetOf(const QString& inn) const
    {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        return ini.ReadString(inn, u"Cabinet"_s, u"<none>"_s);
    }
    // The cabinet's settings file of a marketplace, readable by others as a user may
    // have left it.
    void writeCabinetIni(bool ozon, const QList<std::pair<QString, QString>>& api)
    {
        const QString folder = FbsUnit::MarketplaceFolder(ozon ? Marketplace::Ozon : Marketplace::Wb);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + (ozon ? u"/OZON.ini"_s : u"/WB.ini"_s);
        QByteArray text = "[API]\r\n";
        for (const auto& [k, v] : api)
            text += (k + u'=' + v + u"\r\n"_s).toUtf8();
        // The section is named by the seller's INN, so the place can be found only through the Inn
        // key passed in the [API] part.
        text += ("[" + kSellerInn +
                 "]\r\nModFias=5f9f4f6c-2c33-4f4e-9d3a-1b2c3d4e5f60\r\nModAdres=г Москва, ул "
                 "Тверская, д 1\r\nModKpp=770701001\r\n")
                    .toUtf8();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The UTF-8 byte order mark comes first, so the reader has to step over it; otherwise the
        // first line would not read as [API].
        file.write("\xEF\xBB\xBF" + text);
        file.close();
        // Set to 0644 on purpose: a later usersAlone() on this file can pass only if the program
        // itself has narrowed the rights.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
    }
    void open()
    {
        f->show();
        QVERIFY(f->isVisible());
    }
    // Index 0 is Wildberries and 1 is OZON. The handler takes no argument, so the box must hold
    // the new index before it is called.
    void choose(int index)
    {
        f->cbViborMP->setCurrentIndex(index);
        f->cbViborMPSelect();
    }
    // setChecked() does not emit clicked(), so the click handler is called by hand once the box
    // has its new state.
    void cabinet(bool on)
    {
        f->cbKabinet->setChecked(on);
        f->cbKabinetClick();
    }

private slots:
    // The forms are built after the session starts, and f is taken from the global afterwards. A
    // new window for each test is what lets the first activation be tested again and again.
    void init()
    {
        startSession();
        createForms();
        f = FbsForm;
        QVERIFY(f);
    }
    // Runs after a failed test too, when the window may still be on screen, so it is hidden before
    // the session ends.
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
    }

    // Without a participant INN the window opens on Wildberries in template mode and
    // keeps no cabinet on closing.
    void opensOnWildberries()
    {
        QVERIFY(!f->isVisible());
        open();
        QCOMPARE(f->Caption(), u"Личный кабинет Wildberries"_s);
        QCOMPARE(f->cbViborMP->currentText(), u"Wildberries"_s);
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::FBS);
        QCOMPARE(fontColour(f->lbNameMP), QColor(171, 17, 203));
        QCOMPARE(f->edStringScaner->palette().color(QPalette::Base), QColor(171, 17, 203));
        // isHidden() reads the widget's own hidden flag, while isVisible() also needs each parent
        // to be shown. The sticker box is therefore checked for not being switched off, wherever
        // it sits.
        QVERIFY(f->sgFbs->isVisible() && f->pBottom->isVisible() && !f->gbPrintSticker->isHidden());
        QVERIFY(!f->pKabinet->isVisible() && !f->sgOzon->isVisible());
        QCOMPARE(f->dtOzon_E->date(), QDate::currentDate());
        // The period covers the last 30 days: opened on 31 March, it starts on 1 March.
        QCOMPARE(f->dtOzon_N->date(), QDate::currentDate().addDays(-30));
        QVERIFY(!FbsUnit::Unit.WbBaseOpen && !FbsUnit::Unit.OzonBaseOpen);
        // The window fits a 1280×1024 screen.
        QVERIFY(f->minimumSizeHint().width() <= 1280 && f->minimumSizeHint().height() <= 1024);
        screenshot(f, u"fbs_template_wildberries.png"_s);
        f->reject();
        QCOMPARE(cabinetOf(QString()), u"<none>"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    // The participant's marketplace is chosen at the first activation and written on
    // closing; another participant has its own.
    void cabinetRememberedPerParticipant()
    {
        // The INN and its remembered cabinet must be there before open(), because the first
        // activation is when they are looked up.
        Markirovka->INN_CZ->setText(kInn);
        AppSettings::write(kInn, u"Cabinet"_s, u"OZON"_s);
        open();
        QCOMPARE(f->Caption(), u"Личный кабинет ОЗОН"_s);
        QCOMPARE(f->cbViborMP->currentText(), u"OZON"_s);
        QCOMPARE(fontColour(f->lbShapka), QColor(0, 91, 255));
        QVERIFY(f->gbPrintSticker->isHidden());
        // No "!OZON!" folder: no base, and no word about it on selection.
        QVERIFY(!FbsUnit::Unit.OzonBaseOpen);
        QVERIFY(prompt->texts().isEmpty());
        screenshot(f, u"fbs_template_ozon.png"_s);
        choose(0);
        f->reject();
        QCOMPARE(cabinetOf(kInn), u"Wildberries"_s);

        // Later showings keep the window's choice; a new window starts anew.
        choose(1);
        // The window was already closed by the earlier reject(); closing it again still stores the
        // choice made in between.
        f->reject();
        QCOMPARE(cabinetOf(kInn), u"OZON"_s);
        // From here f points at a destroyed window until it is taken again from FbsForm. The INN
        // has to be typed again as well, since the main window is new too.
        destroyForms();
        createForms();
        f = FbsForm;
        Markirovka->INN_CZ->setText(kSellerInn);
        open();
        QCOMPARE(f->cbViborMP->currentText(), u"Wildberries"_s);
        f->reject();
        QCOMPARE(cabinetOf(kSellerInn), u"Wildberries"_s);
        // The second participant's closing must leave the first one's section alone.
        QCOMPARE(cabinetOf(kInn), u"OZON"_s);
    }

    // Wildberries' cabinet: the token, seller and place from "!WB!/WB.ini", the supplies
    // tab, the database made on first use; off again it is template mode.
    void wildberriesCabinet()
    {
        writeCabinetIni(false, {{u"ApiKey"_s, testsupport::FakeWildberries::sampleToken()},
                                {u"Seller"_s, u"ИП Иванов Иван Иванович"_s},
                                {u"Inn"_s, kSellerInn}});
        open();
        // The token is in its field as soon as the window opens, before the cabinet is switched
        // on.
        QCOMPARE(f->edApiKeyWB->text(), testsupport::FakeWildberries::sampleToken());
        cabinet(true);
        QVERIFY(f->pKabinet->isVisible() && f->sgOzon->isVisible() && f->pKnopki->isVisible());
        QVERIFY(!f->sgFbs->isVisible() && !f->pBottom->isVisible());
        QVERIFY(!tabShown(f->tsZakaz) && tabShown(f->tsPostavka) && tabShown(f->tsSettings));
        QVERIFY(tabShown(f->TabSheet1)); // its offices and warehouses belong to this cabinet
        QCOMPARE(f->pcOzon->currentWidget(), f->tsPostavka);
        // The height tells which settings box is unfolded: 103 pixels for the marketplace in use
        // and 1 for the other. In OZON's cabinet its own box stands at 127.
        QCOMPARE(f->gbApiWB->height(), 103);
        QCOMPARE(f->gbApiOZON->height(), 1);
        QCOMPARE(f->lbShapka->text(), u"ИП Иванов Иван Иванович"_s);
        QCOMPARE(f->INN_CZ->text(), kSellerInn);
        // Follows the chain through the file: Inn is 500100732259, the section of that name has
        // ModKpp 770701001, and KPP and address are joined in the tooltip with two spaces between
        // them.
        QCOMPARE(f->acbKpp->currentText(), u"770701001"_s);
        QCOMPARE(f->acbFias->toolTip(), u"КПП 770701001  г Москва, ул Тверская, д 1"_s);
        QVERIFY(FbsUnit::Unit.WbBaseOpen);
        QVERIFY(f->wbBase());
        QVERIFY(QFile::exists(FbsUnit::MarketplaceBasePath(Marketplace::Wb)));
        QVERIFY(usersAlone(FbsUnit::MarketplaceBasePath(Marketplace::Wb)));
        // writeCabinetIni() left this file readable by group and others, so opening the cabinet
        // must have tightened it.
        QVERIFY(usersAlone(FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s));
        screenshot(f, u"fbs_cabinet_wildberries.png"_s);
        cabinet(false);
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::FBS);
        QVERIFY(f->sgFbs->isVisible() && f->pBottom->isVisible() && !f->pKabinet->isVisible());
        QVERIFY(f->lbShapka->text().isEmpty());
        QVERIFY(prompt->texts().isEmpty());
    }

    // OZON's cabinet: the orders tab and the base only with both credentials.
    void ozonCabinet()
    {
        // The seller's warehouses come from OZON when the base has none.
        testsupport::FakeHttpService http;
        // Built on http and declared after it, so it is destroyed first.
        testsupport::FakeOzon ozon(http);
        // The address has to be in the settings before the window sends its first request, or it
        // would not reach the fake server.
        AppSettings::write(AppSettings::HostOzon, ozon.root());
        // ClientId is left out here. The base opens all the same, because choosing the marketplace
        // connects it; the missing credential holds back the cabinet's tabs and leaves the key
        // field empty.
        writeCabinetIni(true, {{u"ApiKey"_s, testsupport::FakeOzon::sampleApiKey()},
                               {u"Seller"_s, u"ООО \"Ромашка\""_s},
                               {u"Inn"_s, kSellerInn}});
        open();
        // Choosing OZON connects its base quietly, made on this first use.
        choose(1);
        QVERIFY(FbsUnit::Unit.OzonBaseOpen);
        cabinet(true);
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::None);
        QVERIFY(!tabShown(f->tsZakaz) && !tabShown(f->tsPostavka));
        QVERIFY(f->edApiKey->text().isEmpty());
        cabinet(false);
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::FBS);
        QVERIFY(tabShown(f->tsZakaz));

        // The file is rewritten while the window stays open: the next cabinet(true) reads it
        // again, so no new window is needed.
        writeCabinetIni(true, {{u"ClientId"_s, testsupport::FakeOzon::sampleClientId()},
                               {u"ApiKey"_s, testsupport::FakeOzon::sampleApiKey()},
                               {u"Seller"_s, u"ООО \"Ромашка\""_s},
                               {u"Inn"_s, kSellerInn}});
        cabinet(true);
        QVERIFY(tabShown(f->tsZakaz) && !tabShown(f->tsPostavka));
        QCOMPARE(f->pcOzon->currentWidget(), f->tsZakaz);
        QCOMPARE(f->gbApiOZON->height(), 127);
        QCOMPARE(f->edClientId->text(), testsupport::FakeOzon::sampleClientId());
        QCOMPARE(f->edApiKey->text(), testsupport::FakeOzon::sampleApiKey());
        QCOMPARE(f->lbShapka->text(), u"ООО \"Ромашка\""_s);
        QVERIFY(FbsUnit::Unit.OzonBaseOpen);
        QVERIFY(usersAlone(FbsUnit::MarketplaceBasePath(Marketplace::Ozon)));
        QVERIFY(usersAlone(FbsUnit::MarketplaceFolder(Marketplace::Ozon) + u"/OZON.ini"_s));
        screenshot(f, u"fbs_cabinet_ozon.png"_s);
        f->pcOzon->setCurrentWidget(f->tsSettings);
        screenshot(f, u"fbs_settings_ozon.png"_s);
        // Closing in the cabinet keeps the chosen warehouse in the base.
        QCOMPARE(f->cbWarehouse->count(), 2);
        f->cbWarehouse->setCurrentIndex(1);
        f->reject();
        // The settings table keeps one row per name. The warehouse is stored under warehouse_id by
        // its displayed name, not by a number, and no magazin_id row appears beside it.
        const auto kept = f->ozonBase()->find(u"settings"_s, {{u"namest"_s, u"warehouse_id"_s}});
        QVERIFY(kept);
        QCOMPARE(kept->value(u"valuest"_s).toString(), u"Склад на Тверской"_s);
        QVERIFY(!f->ozonBase()->find(u"settings"_s, {{u"namest"_s, u"magazin_id"_s}}));
        QVERIFY(prompt->texts().isEmpty());
    }

    // The captions of the settings tab as the user reads them, on both marketplaces.
    void settingsTabCaptions()
    {
        open();
        // Finds the label the form layout pairs with a field. A box with another layout, or a
        // field outside it, gives an empty string, so the comparison fails instead of a null
        // pointer being followed.
        const auto caption = [](QGroupBox* box, QWidget* field) {
            auto* form = qobject_cast<QFormLayout*>(box->layout());
            auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
            return label ? label->text() : QString();
        };
        for (const int marketplace : {0, 1}) {
            choose(marketplace);
            cabinet(true);
            // A widget on a page that is not current reports isVisible() as false, so the settings
            // page is brought forward first.
            f->pcOzon->setCurrentWidget(f->tsSettings);
            QVERIFY(f->gbDate->isVisible());
            QCOMPARE(f->gbDate->title(), u"Общие параметры запросов"_s);
            if (marketplace == 0) {
                QVERIFY(f->edApiKeyWB->isVisible());
                QCOMPARE(caption(f->gbApiWB, f->edApiKeyWB), u"Токен:"_s);
                screenshot(f, u"fbs_settings_captions.png"_s);
            }
            // The cabinet is switched off before the next turn changes the marketplace, so both
            // start from template mode.
            cabinet(false);
        }
    }

    // A damaged base: nothing on selection, the Part's message in the cabinet, and the
    // cabinet opens all the same.
    void damagedBase_data()
    {
        QTest::addColumn<bool>("ozon");
        QTest::newRow("ozon") << true;
        QTest::newRow("wildberries") << false;
    }
    void damagedBase()
    {
        QFETCH(bool, ozon);
        const Marketplace m = ozon ? Marketplace::Ozon : Marketplace::Wb;
        // Both credentials are given, so a base that stays closed can be blamed on the damaged
        // file alone.
        writeCabinetIni(ozon, {{u"ClientId"_s, u"1"_s}, {u"ApiKey"_s, u"key"_s}, {u"Inn"_s, kSellerInn}});
        // The helper wants a path relative to the home, so the home and one separator are cut off:
        // with a home of /tmp/h, seven characters go and "!OZON!/..." remains. The file exists but
        // is no usable database, unlike a missing one, which would be made.
        home->write(FbsUnit::MarketplaceBasePath(m).mid(home->path().size() + 1), "Standard Jet DB\0\0\0");
        open();
        choose(ozon ? 1 : 0);
        QVERIFY(prompt->texts().isEmpty());
        cabinet(true);
        QCOMPARE(prompt->texts(), QStringList{FbsUnit::DamagedBaseMessage(m)});
        QVERIFY(!(ozon ? FbsUnit::Unit.OzonBaseOpen : FbsUnit::Unit.WbBaseOpen));
        QVERIFY(f->pKabinet->isVisible());
        // Both texts are compared in both rows, whichever marketplace is damaged. They differ:
        // OZON's also speaks of a base that is not found.
        QCOMPARE(
            FbsUnit::DamagedBaseMessage(Marketplace::Ozon),
            u"База данных для работы с ОЗОН не найдена или повреждена\r\nПривязка КИЗ к заказам не возможна!"_s);
        QCOMPARE(FbsUnit::DamagedBaseMessage(Marketplace::Wb),
                 u"База данных для работы с WB повреждена\r\nПривязка КИЗ к заказам не возможна!"_s);
    }

    // Another marketplace with a filled template asks first; Cancel keeps the rows while
    // the marketplace changes.
    void marketplaceChangeAsks()
    {
        open();
        f->sgFbs->setColCount(3);
        f->sgFbs->setRowCount(3);
        // Cells are addressed by column, then row, so this fills column 1 of the last row and
        // makes the template count as filled.
        f->sgFbs->setCells(1, 2, u"0104601234567890215abc"_s);
        // The answer is queued first because choose() asks and needs it before it returns.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        choose(1);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Вы уверены, что хотите изменить маркетплейс?\r\nВсе данные в таблице "
                             u"будут потеряны"_s});
        QCOMPARE(f->sgFbs->Cells(1, 2), u"0104601234567890215abc"_s);
        QCOMPARE(f->Caption(), u"Личный кабинет ОЗОН"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        choose(0);
        // After OK one row is left, the heading, and it is blank too.
        QCOMPARE(f->sgFbs->RowCount(), 1);
        QVERIFY(f->sgFbs->Cells(1, 0).isEmpty());
    }

    // BeginBusy() and EndBusy() work as a pair that sets and removes the wait cursor and switches
    // the file buttons. The order buttons have a pair of their own, checked separately.
    void busyState()
    {
        open();
        f->BeginBusy();
        QVERIFY(f->busy());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(!f->sbOpenExcel->isEnabled() && !f->sbOpenPdf->isEnabled() && !f->sbSaveShablon->isEnabled());
        f->EndBusy();
        // overrideCursor() is null once no override is left, so a BeginBusy() without its
        // EndBusy() would show here.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f->sbOpenExcel->isEnabled() && f->sbSaveShablon->isEnabled());
        f->DisableOrderButtons();
        QVERIFY(!f->sbNewZakaz->isEnabled() && !f->sbZakazVozvrat->isEnabled());
        f->EnableOrderButtons();
        QVERIFY(f->sbZakasPVS->isEnabled());
    }

    // The window's requests take its fields' credentials, trimmed; the Wildberries one
    // leaves a 429's hint in edLimit until the next request.
    void windowRequests()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeWildberries wb(http);
        testsupport::FakeOzon ozon(http);
        AppSettings::write(AppSettings::HostOzon, ozon.root());
        open();
        f->edApiKeyWB->setText(u" "_s + testsupport::FakeWildberries::sampleToken() + u" "_s);
        wb.limitNext(u"12"_s);
        // Starts at -1, which is no HTTP status, so a request that failed to set the code could
        // not pass for an answered one.
        int code = -1;
        f->WbRequest(u"GET"_s, wb.marketplaceRoot(), u"v3/orders/new"_s, QString(), code, false);
        QCOMPARE(code, 429);
        QCOMPARE(f->edLimit->text(), u"12"_s);
        f->WbRequest(u"GET"_s, wb.marketplaceRoot(), u"v3/orders/new"_s, QString(), code, false);
        QCOMPARE(code, 200);
        QVERIFY(f->edLimit->text().isEmpty());
        // Must be read before the OZON request below, since last() would then return that one. The
        // token went into the field with a space on each side and arrives without them.
        QCOMPARE(http.last().header("Authorization"), testsupport::FakeWildberries::sampleToken().toUtf8());
        f->edClientId->setText(testsupport::FakeOzon::sampleClientId() + u"\t"_s);
        f->edApiKey->setText(u" "_s + testsupport::FakeOzon::sampleApiKey());
        f->OzonRequest(u"v1/warehouse/list"_s, u"{}"_s, code, false);
        QCOMPARE(code, 200);
    }

    // The main window's menu item and FBS button show the window modally.
    void mainWindowOpensIt_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("menu") << u"mmFBS"_s;
        QTest::newRow("button") << u"sbFBS"_s;
    }
    void mainWindowOpensIt()
    {
        QFETCH(QString, entry);
        QAction* action = entry == u"mmFBS"_s ? Markirovka->mmFBS : Markirovka->sbFBS;
        QVERIFY(action->isVisible());
        bool shownModally = false;
        // Registered before trigger(), which does not return while the modal window is open. The
        // callback runs inside that wait and closes the window; without reject() the test would
        // hang.
        testsupport::whenModal<TFbsForm>([&](TFbsForm* w) {
            shownModally = w == f && w->isModal();
            w->reject();
        });
        action->trigger();
        QVERIFY(shownModally);
        QVERIFY(!f->isVisible());
    }
};

// The Q_OBJECT class is declared in a source file and not in a header, so its .moc has to be
// included at the end for the test slots to be found.
TEXTORIAN_TEST_MAIN(TestFbsForm)
#include "tst_fbsform.moc"
