// The access checks of the settings tab and the place of activity kept with them.
#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "documents/PlacesOfActivity.h"
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsRequests.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/MarketplacesSettings.h"
#include "platform/DisplayText.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;
namespace MS = MarketplacesSettings;
namespace jt = platform::jsontext;
namespace fa = FbsUnit::answer;

namespace {

// Backgrounds of the key fields after a check: green for an accepted key, and the red tint for a
// refused Wildberries token.
const QColor kMoneyGreen(192, 220, 192);
const QColor kRefused(255, 221, 221);

FbsUnit::Marketplace marketOf(bool ozon)
{
    return ozon ? FbsUnit::Marketplace::Ozon : FbsUnit::Marketplace::Wb;
}

// The one place that names the settings file, so the key written by the checks and the place of
// activity written by sbSaveModClick land in the same file.
QString cabinetIni(bool ozon)
{
    return FbsUnit::MarketplaceFolder(marketOf(ozon)) + (ozon ? u"/OZON.ini"_s : u"/WB.ini"_s);
}

// The cabinet's settings hold the seller's key: the file is made the user's alone
// before the key is written into it.
void makeUsersFile(const QString& path)
{
    // Opening for writing would empty an existing file, so only a missing one is opened, just to
    // create it.
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    // Set on each call, so a file made earlier with wider rights is narrowed too.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void writeApi(bool ozon, const QList<std::pair<AppSettings::Key, QString>>& values)
{
    // The order matters: makeUsersFile must finish before TIniFile is given the path and the key
    // is written.
    const QString path = cabinetIni(ozon);
    makeUsersFile(path);
    MyIniFiles::TIniFile ini(path);
    for (const auto& [key, value] : values)
        AppSettings::write(ini, key, value);
}

// The first of the members (dotted paths) that holds no text worth keeping: blank
// once its invisible and control characters are dropped. Such a text is not the
// seller's data and must replace nothing kept. Nothing when every one holds text.
std::optional<QString> firstBlank(const nlohmann::json& answer, std::initializer_list<const char*> paths)
{
    for (const char* path : paths) {
        const nlohmann::json* value = fa::at(answer, path);
        // A missing member counts as blank just like an empty one. With "name" filled and "tin"
        // holding only spaces the result is "tin", which the caller puts into its message.
        if (!value || platform::withoutInvisible(jt::text(*value)).trimmed().isEmpty())
            return QString::fromLatin1(path);
    }
    return std::nullopt;
}

// Empty when the main window or its INN field does not exist, and compareShopInn then sees a
// mismatch for any shop that has an INN.
QString mainWindowInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

} // namespace

// False only when the marketplace folder cannot be made. Declining the base, or failing to open
// it, still returns true: the key check goes on without a base, and SpeedButton7Click then keeps
// the OZON seller in the INI file instead.
bool TFbsForm::prepareMarketplace(bool ozon)
{
    const FbsUnit::Marketplace m = marketOf(ozon);
    if (!QDir().mkpath(FbsUnit::MarketplaceFolder(m))) {
        platform::prompt().showMessage(u"У Вас не достаточно прав для сохранения файлов на компьютере\r\n"
                                       u"Перенесите программу на рабочий стол или в папку документы"_s);
        return false;
    }
    // An existing base file is taken as it is; it is neither opened nor tested here.
    if (QFile::exists(FbsUnit::MarketplaceBasePath(m)))
        return true;
    const platform::ModalResult answer = platform::prompt().messageBox(
        u"На вашем компьютере отсутствует база данных\r\n\r\n                   Создать ее сейчас?"_s,
        u"Предупреждение об отсутствии базы"_s, platform::Button::Yes | platform::Button::No,
        platform::MsgType::Warning);
    if (answer != platform::ModalResult::Yes) {
        platform::prompt().showMessage(u"Без базы данных привязка КИЗ к заказам будет не возможна"_s);
        return true;
    }
    // The base is made here rather than downloaded; a failure is said by the maker.
    FbsUnit::DownloadMarketplaceBase(ozon ? u"OZON"_s : u"WB"_s);
    if (ozon)
        ConnectOzonBase();
    else
        ConnectWbBase();
    // Read only after the connection attempt above. A base that did not open is reported, but does
    // not stop the check.
    if (!(ozon ? FbsUnit::Unit.OzonBaseOpen : FbsUnit::Unit.WbBaseOpen))
        platform::prompt().showMessage(ozon ? u"База данных для работы с ОЗОН повреждена\r\n"
                                              u"Привязка КИЗ к заказам не возможна!"_s
                                            : u"База данных для работы с WB повреждена\r\n"
                                              u"Привязка КИЗ к заказам не возможна!"_s);
    return true;
}

// A notice only: by the time it runs the seller is already shown and the callers do not undo
// anything. It must follow the filling of INN_CZ, since it compares the field's text. Two empty
// INNs count as equal.
void TFbsForm::compareShopInn()
{
    if (INN_CZ->text().trimmed() != mainWindowInn())
        platform::prompt().messageDlg(u"ВНИМАНИЕ! ИНН владельца магазина не совпадает с ИНН владельца ЭЦП\r\n"
                                      u"Вы не сможете создавать документы в \"Честном знаке\""_s,
                                      platform::MsgType::Information, platform::Button::OK);
}

// Checks the OZON key with two requests in turn: the roles request proves the key and gives its
// expiry, the seller request gives the shop's details. Nothing is saved until both answers have
// passed the code, structure and blank tests, so a failure at any step leaves the stored seller as
// it was.
void TFbsForm::SpeedButton7Click()
{
    const QString clientId = edClientId->text().trimmed();
    const QString apiKey = edApiKey->text().trimmed();
    if (clientId.isEmpty()) {
        platform::prompt().showMessage(
            u"Укажите Ваш идентификатор клиента (Client ID) из личного кабинета OZON"_s);
        return;
    }
    if (apiKey.isEmpty()) {
        platform::prompt().showMessage(u"Укажите ключ API (API Key) созданный в личном кабинетe OZON"_s);
        return;
    }
    if (!prepareMarketplace(true))
        return;

    int code = 0;
    QString answer = OzonRequest(u"v1/roles"_s, QString(), code, false);
    const auto roles = fa::read(answer, {{"expires_at", fa::Kind::Text}});
    // A 200 answer is not enough: one that lacks a textual "expires_at" is refused in the same way
    // as an error code. The test also guards the dereference of `roles` below.
    if (code != 200 || !roles) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    if (const auto blank = firstBlank(*roles, {"expires_at"})) {
        platform::prompt().showMessage(FbsUnit::OzonBlankText(*blank));
        return;
    }
    // The key counts as accepted from here on, so a failure of the seller request below leaves
    // both fields green.
    platform::paintBase(edApiKey, kMoneyGreen);
    platform::paintBase(edClientId, kMoneyGreen);
    platform::prompt().showMessage(u"API ключ валиден до "_s +
                                   FbsUnit::DateTimeRu(fa::text(*roles, "expires_at", fa::kMaxNameChars)));

    // Cleared so that the 200 of the first request cannot be taken for the result of the second.
    code = 0;
    answer = OzonRequest(u"v1/seller/info"_s, QString(), code, false);
    const auto info = fa::read(answer, {{"company.name", fa::Kind::Text},
                                        {"company.inn", fa::Kind::Text},
                                        {"company.legal_name", fa::Kind::Text}});
    if (code != 200 || !info) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    // All three members are tested before any field changes, so a partly blank answer does not
    // leave the form with a mix of old and new seller data.
    if (const auto blank = firstBlank(*info, {"company.name", "company.inn", "company.legal_name"})) {
        platform::prompt().showMessage(FbsUnit::OzonBlankText(*blank));
        return;
    }
    const nlohmann::json& company = jt::member(*info, "company");
    const QString shop = fa::text(company, "name", fa::kMaxNameChars);
    // The list is replaced, not extended: after a check it holds only the shop this key belongs
    // to.
    cbMagazin->clear();
    cbMagazin->addItem(shop);
    cbMagazin->setCurrentIndex(0);
    cbMagazin->show();
    // "ownership_form" is not among the members demanded above, so its absence does not fail the
    // check; "legal_name" is known to hold text here.
    lbShapka->setText(fa::text(company, "ownership_form", fa::kMaxNameChars) + u' ' +
                      fa::text(company, "legal_name", fa::kMaxNameChars));
    INN_CZ->setText(fa::text(company, "inn", fa::kMaxNameChars));

    // With an open base the shop goes into it, and the warehouses are loaded only if SaveShop
    // succeeds. Otherwise the same details go to the INI file, and no warehouses are requested.
    if (FbsUnit::Unit.OzonBaseOpen && ozonBase()) {
        if (SaveShop(shop, clientId, lbShapka->text(), INN_CZ->text(), apiKey))
            LoadOzonWarehouses();
    } else {
        writeApi(true, {{MS::ClientId, clientId},
                        {MS::ApiKey, apiKey},
                        {MS::Seller, lbShapka->text()},
                        {MS::Inn, INN_CZ->text()}});
    }
    showOzonWork();
    compareShopInn();
}

// Checks the Wildberries token with a single request. Unlike the OZON check, a failure here clears
// the seller and INN shown and tints the token field, so details of an earlier seller do not stay
// beside a refused token. The settings file is written only on success.
void TFbsForm::SpeedButton15Click()
{
    const QString token = edApiKeyWB->text().trimmed();
    if (token.isEmpty()) {
        platform::prompt().showMessage(u"Укажите токен созданный в личном кабинетe Wildberries"_s);
        return;
    }
    if (!prepareMarketplace(false))
        return;
    int code = 0;
    const QString answer = WbRequest(u"GET"_s, Hosts::WbCommon(), u"v1/seller-info"_s, QString(), code, true);
    const auto seller = fa::read(answer, {{"name", fa::Kind::Text}, {"tin", fa::Kind::Text}});
    // Blank members are looked for only in a 200 answer that was read, because `seller` may not be
    // dereferenced otherwise. In the other cases `blank` stays empty and the message below is
    // chosen by the code.
    const std::optional<QString> blank =
        code == 200 && seller ? firstBlank(*seller, {"name", "tin"}) : std::nullopt;
    if (code != 200 || !seller || blank) {
        lbShapka->clear();
        INN_CZ->clear();
        platform::paintBase(edApiKeyWB, kRefused);
        if (blank)
            platform::prompt().showMessage(FbsUnit::WbBlankText(*blank));
        else
            FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    // "tradeMark" may be missing without failing the check; only "name" and "tin" were required
    // above.
    lbShapka->setText(fa::text(*seller, "tradeMark", fa::kMaxNameChars) + u"    "_s +
                      fa::text(*seller, "name", fa::kMaxNameChars));
    INN_CZ->setText(fa::text(*seller, "tin", fa::kMaxNameChars));
    platform::paintBase(edApiKeyWB, kMoneyGreen);
    // The values are taken from the labels just filled, so the file holds the same seller text the
    // user sees.
    writeApi(false, {{MS::ApiKey, token}, {MS::Seller, lbShapka->text()}, {MS::Inn, INN_CZ->text()}});
    // The Wildberries cabinet works on its supplies; "Заказы" holds OZON's lists and
    // would send OZON requests from here. The check has just made "!WB!", so the
    // supplies are reachable now.
    showTab(tsPostavka);
    compareShopInn();
}

// Fills three combo boxes with the places of activity from the answer. The boxes are touched only
// after the no-answer, error-code and empty-list exits, so a failed request leaves the earlier
// choice in place.
void TFbsForm::bbMyModClick()
{
    const FbsUnit::ModsAnswer answer = FbsUnit::GetModsTrueApi(Shoes::KodTG);
    if (answer.code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    if (answer.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(answer.code) +
                                       u") при выполнении запроса: \r\n"_s +
                                       PlacesOfActivity::errorMessageOf(answer.text));
        return;
    }
    const QList<PlacesOfActivity::Place> places = PlacesOfActivity::placesOf(answer.text);
    if (places.isEmpty()) {
        platform::prompt().messageDlg(u"ОШИБКА!   Места осуществления деятельности не найдены\r\n"
                                      u"Добавьте их в профиле личного кабинета честного знака"_s,
                                      platform::MsgType::Information, platform::Button::OK);
        return;
    }
    // An empty value is shown as one space. acbFiasSelect trims the KPP and sbSaveModClick trims
    // all three values, so the space is not saved.
    const auto shown = [](const QString& value) { return value.isEmpty() ? u" "_s : value; };
    // The boxes are parallel lists: entry i of each belongs to place i. All must be cleared and
    // filled together, or acbFiasSelect would pair an identifier with another place's address.
    for (QComboBox* box : {acbFias, acbKpp, acbAdres})
        box->clear();
    for (const PlacesOfActivity::Place& place : places) {
        acbFias->addItem(shown(place.fiasId));
        acbKpp->addItem(shown(place.kpp));
        acbAdres->addItem(shown(place.address));
    }
    // One place is shown as an edit, several as a list to choose from.
    acbFias->setEditable(places.size() < 2);
    // Index 0 exists in each box, as an empty list has already returned.
    for (QComboBox* box : {acbFias, acbKpp, acbAdres})
        box->setCurrentIndex(0);
    acbFias->setToolTip(acbAdres->currentText());
}

// The FIAS box leads and the other two follow by index, so the KPP and address must be moved
// before their texts are read for the tooltip. With KPP 770101001 the tooltip is "КПП 770101001",
// two spaces and the address; with a blank KPP it is the address alone.
void TFbsForm::acbFiasSelect()
{
    const int index = acbFias->currentIndex();
    acbAdres->setCurrentIndex(index);
    acbKpp->setCurrentIndex(index);
    const QString kpp = acbKpp->currentText().trimmed();
    acbFias->setToolTip(kpp.isEmpty() ? acbAdres->currentText()
                                      : u"КПП "_s + kpp + u"  "_s + acbAdres->currentText());
}

// Saves the chosen place in the settings file of the selected marketplace. The seller's INN is
// passed with each key, unlike in writeApi, so places are told apart by INN within one file.
void TFbsForm::sbSaveModClick()
{
    const QString market = cbViborMP->currentText();
    // Compares the text shown in the box, where Wildberries is spelled out rather than "WB". Any
    // other text ends the save without a message, so a renamed list entry must be changed here
    // too.
    if (market != u"OZON"_s && market != u"Wildberries"_s)
        return;
    const QString inn = INN_CZ->text().trimmed();
    // Without an INN there is nothing to file the place under. It is filled by the access checks,
    // so one of them normally comes first.
    if (inn.isEmpty())
        return;
    const QString path = cabinetIni(market == u"OZON"_s);
    makeUsersFile(path);
    MyIniFiles::TIniFile ini(path);
    AppSettings::write(ini, inn, MS::ModFias, acbFias->currentText().trimmed());
    AppSettings::write(ini, inn, MS::ModAdres, acbAdres->currentText().trimmed());
    AppSettings::write(ini, inn, MS::ModKpp, acbKpp->currentText().trimmed());
}
