// The OZON shops and warehouses of the window and the name-value settings of the OZON
// database that remember the last choice.
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsText.h"
#include "platform/JsonNumber.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;

namespace {

// This entry is recognised by its text alone; choosing it leaves edWarehouseId empty instead of
// looking up a warehouse.
const QString kAllFbs = u"Все склады FBS"_s;

QString column(const QVariantMap& row, const QString& name)
{
    return row.value(name).toString();
}

} // namespace

bool TFbsForm::SaveShop(const QString& name, const QString& clientId, const QString& seller,
                        const QString& inn, const QString& apiKey)
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return false;
    // Looked up before the write only to word a failure message: changing a known shop or adding a
    // new one.
    const bool known = base->find(u"market"_s, {{u"namemarket"_s, name}}).has_value();
    const platform::sql::Upsert done = base->upsert(u"market"_s, {{u"namemarket"_s, name},
                                                                  {u"clientId"_s, clientId},
                                                                  {u"apiKey"_s, apiKey},
                                                                  {u"inn"_s, inn},
                                                                  {u"seller"_s, seller}});
    if (done != platform::sql::Upsert::Failed)
        return true;
    platform::prompt().showMessage(
        (known ? u"Не удалось изменить реквизиты магазина "_s : u"Не удалось добавить в базу магазин "_s) +
        name);
    return false;
}

// The keys of the row are column names of the warehouse table. It must carry "warehouse_id" for
// the lookup and "warehouse_name" for the failure message.
bool TFbsForm::SaveOzonWarehouse(const QVariantMap& row)
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return false;
    const QString id = row.value(u"warehouse_id"_s).toString();
    const bool known = base->find(u"warehouse"_s, {{u"warehouse_id"_s, id}}).has_value();
    if (base->upsert(u"warehouse"_s, row) != platform::sql::Upsert::Failed)
        return true;
    platform::prompt().showMessage(
        (known ? u"Не удалось изменить реквизиты склада "_s : u"Не удалось добавить в базу склад "_s) +
        row.value(u"warehouse_name"_s).toString());
    return false;
}

void TFbsForm::LoadOzonWarehouses()
{
    int code = 0;
    const QString answer =
        OzonRequest(u"v2/warehouse/list"_s, u"{\"cursor\":\"\",\"limit\":200}"_s, code, true);
    // Any code but 200 ends here, before the choice and the id are cleared, so the warehouses
    // shown so far stay.
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    cbWarehouse->clear();
    edWarehouseId->clear();
    // The list below keeps the addresses of records reached through this object, so it must stay
    // alive and unchanged until the second loop is done.
    const nlohmann::json parsed = jt::parseOrDiscarded(answer);
    // A warehouse without an id that names one is left out: its id is the row's key and
    // the filter of the posting lists, so such warehouses would collapse into one blank
    // row while the choice offered each.
    QList<std::pair<qint64, const nlohmann::json*>> list;
    qsizetype refused = 0;
    for (const nlohmann::json& w : FbsUnit::answer::list(parsed, "warehouses")) {
        qint64 id = 0;
        // Being a whole number is not enough: an id of 0 or below is counted as refused too.
        if (jt::wholeNumber(jt::member(w, "warehouse_id"), id) && id > 0)
            list.append({id, &w});
        else
            ++refused;
    }
    // Reached both when the answer held no records and when every record was refused; the choice
    // is already empty by then.
    if (list.isEmpty()) {
        platform::prompt().showMessage(u"Не удалось получить список складов"_s +
                                       FbsUnit::RefusedRecordsText(refused));
        return;
    }
    // The count covers accepted warehouses of every type, while the loop below offers only those
    // of type "fbs".
    if (list.size() > 1)
        cbWarehouse->addItem(kAllFbs);
    // Each stored row carries this INN, and ListOzonWarehouses and ShowOzonWarehouse select by it.
    // It must be trimmed the same way in all three, or the rows saved here would not be found
    // again.
    const QString inn = INN_CZ->text().trimmed();
    namespace fa = FbsUnit::answer;
    for (const auto& [id, w] : list) {
        const nlohmann::json& address = jt::member(*w, "address_info");
        const QString name = fa::text(*w, "name", fa::kMaxNameChars);
        const QString type = fa::text(*w, "warehouse_type");
        if (type == u"fbs"_s)
            cbWarehouse->addItem(name);
        // The first failed save ends the loading: the warehouses after it are neither offered nor
        // stored, and the count of refused records is not shown.
        if (!SaveOzonWarehouse({{u"warehouse_id"_s, QString::number(id)},
                                {u"warehouse_name"_s, name},
                                {u"warehouse_type"_s, type},
                                {u"phone"_s, fa::text(*w, "phone")},
                                {u"inn"_s, inn},
                                {u"address"_s, fa::text(address, "address")},
                                {u"latitude"_s, fa::text(address, "latitude")},
                                {u"longitude"_s, fa::text(address, "longitude")},
                                {u"utc"_s, fa::text(address, "utc")}}))
            return;
    }
    if (refused > 0)
        platform::prompt().showMessage(FbsUnit::RefusedRecordsText(refused, QString()));
    cbWarehouse->setCurrentIndex(0);
    // An empty box has an empty current text, which also differs from kAllFbs; the count keeps
    // that from being looked up as a name.
    if (cbWarehouse->count() > 0 && cbWarehouse->currentText() != kAllFbs)
        ShowOzonWarehouse(cbWarehouse->currentText());
}

// Offers the warehouses stored for the current INN and asks OZON only when the base has none, so a
// shop's first selection fills the base and later ones read from it.
void TFbsForm::ListOzonWarehouses()
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return;
    const auto stored = base->select(u"warehouse"_s, {{u"inn"_s, INN_CZ->text().trimmed()}});
    // No result means the query failed and is reported; an empty result is a normal answer that
    // leads to the request.
    if (!stored) {
        platform::prompt().showMessage(base->error());
        return;
    }
    if (stored->isEmpty()) {
        LoadOzonWarehouses();
        return;
    }
    cbWarehouse->clear();
    cbWarehouse->addItem(kAllFbs);
    for (const QVariantMap& row : *stored)
        if (const QString name = column(row, u"warehouse_name"_s); !name.isEmpty())
            cbWarehouse->addItem(name);
    // Two entries are kAllFbs and a single warehouse, so the joint entry is dropped and the
    // warehouse itself becomes the choice.
    if (cbWarehouse->count() == 2)
        cbWarehouse->removeItem(0);
    cbWarehouse->setCurrentIndex(0);
}

// Finds the id by name within the current INN; the first row wins if several share the name. When
// nothing is found edWarehouseId keeps its text, so callers clear it beforehand.
void TFbsForm::ShowOzonWarehouse(const QString& name)
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return;
    const auto found =
        base->select(u"warehouse"_s, {{u"warehouse_name"_s, name}, {u"inn"_s, INN_CZ->text().trimmed()}});
    if (!found || found->isEmpty())
        return;
    if (const QString id = column(found->first(), u"warehouse_id"_s); !id.isEmpty())
        edWarehouseId->setText(id);
}

void TFbsForm::cbWarehouseSelect()
{
    edWarehouseId->clear();
    if (cbWarehouse->currentText() != kAllFbs)
        ShowOzonWarehouse(cbWarehouse->currentText());
}

void TFbsForm::ListShops()
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return;
    const auto shops = base->select(u"market"_s);
    // A failed query or an empty table leaves the shops already listed untouched.
    if (!shops || shops->isEmpty())
        return;
    cbMagazin->clear();
    for (const QVariantMap& row : *shops)
        if (const QString name = column(row, u"namemarket"_s); !name.isEmpty())
            cbMagazin->addItem(name);
    cbMagazin->setCurrentIndex(0);
}

void TFbsForm::LoadShop(const QString& name)
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return;
    const auto shop = base->find(u"market"_s, {{u"namemarket"_s, name}});
    if (!shop)
        return;
    // An empty column does not overwrite its control, so the value shown before stays. The pointer
    // type is left open because both a label and line edits are filled.
    const auto copy = [&](const QString& columnName, auto* target) {
        if (const QString value = column(*shop, columnName); !value.isEmpty())
            target->setText(value);
    };
    copy(u"seller"_s, lbShapka);
    copy(u"inn"_s, INN_CZ);
    copy(u"clientId"_s, edClientId);
    copy(u"apiKey"_s, edApiKey);
}

// The order matters: LoadShop puts the shop's INN into INN_CZ, ListOzonWarehouses selects by that
// INN, and cbWarehouseSelect finally sets the id for whichever entry ended up current.
void TFbsForm::cbMagazinSelect()
{
    ClearSgOzon();
    LoadShop(cbMagazin->currentText());
    ListOzonWarehouses();
    if (cbWarehouse->count() > 1) {
        // The stored value is compared with the entries' texts, so it has to be a displayed name,
        // not a numeric id. Without an exact match the first entry stays chosen.
        const int remembered = cbWarehouse->findText(ReadBaseSetting(u"warehouse_id"_s), Qt::MatchExactly);
        if (remembered >= 0)
            cbWarehouse->setCurrentIndex(remembered);
    }
    cbWarehouseSelect();
}

// An empty result may mean no base, no such setting or an empty value; callers cannot tell these
// apart.
QString TFbsForm::ReadBaseSetting(const QString& name)
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return {};
    const auto found = base->find(u"settings"_s, {{u"namest"_s, name}});
    return found ? column(*found, u"valuest"_s) : QString();
}

void TFbsForm::WriteBaseSetting(const QString& name, const QString& value)
{
    if (FbsUnit::MarketBase* base = ozonBase())
        base->upsert(u"settings"_s, {{u"namest"_s, name}, {u"valuest"_s, value}});
}
