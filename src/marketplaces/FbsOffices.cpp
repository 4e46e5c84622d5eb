// The Wildberries shipping points and warehouses of the tab "Товары WB".
#include "common/Hosts.h"
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsText.h"
#include "platform/JsonNumber.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;

namespace {

// A whole number of the answer, 0 when the key is missing; nothing for a fraction, a
// value beyond the column's range or no number at all, which refuses the record: such
// a key would be no office's (and converting 1e300 has no defined result).
std::optional<qint64> integer(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& v = jt::member(object, key);
    // A missing key and an explicit null take the same path: both {} and {"deliveryType": null}
    // give 0, so a record without the key is still stored.
    if (v.is_null())
        return 0;
    qint64 n = 0;
    if (!jt::wholeNumber(v, n))
        return std::nullopt;
    return n;
}

using FbsUnit::answer::flag;

// The columns both kinds of office share, from the answer's keys of the same names;
// nothing when the record has no id that names an office (missing, null, no whole
// number in range, not above 0): the id is the row's key, and such a record would be
// stored as office 0 or over another.
std::optional<QVariantMap> officeRow(const nlohmann::json& o)
{
    qint64 id = 0;
    if (!jt::wholeNumber(jt::member(o, "id"), id) || id <= 0)
        return std::nullopt;
    // The answer's name is the one key that changes on the way, to the column nameoffice. The
    // callers add the columns of their own kind of office to this map before they save it.
    return QVariantMap{{u"id"_s, id},
                       {u"nameoffice"_s, FbsUnit::answer::text(o, "name")},
                       {u"address"_s, FbsUnit::answer::text(o, "address")},
                       {u"city"_s, FbsUnit::answer::text(o, "city")},
                       {u"officeType"_s, FbsUnit::answer::text(o, "officeType")},
                       {u"cargoTypes"_s, FbsUnit::answer::text(o, "cargoTypes")},
                       {u"latitude"_s, FbsUnit::answer::text(o, "latitude")},
                       {u"longitude"_s, FbsUnit::answer::text(o, "longitude")}};
}

} // namespace

// Writes one row by its id and reports a failure itself. The two texts are beginnings of a
// sentence that the row's address completes, so the row must carry both id and address. False
// tells the caller's loop to stop.
bool TFbsForm::saveOffice(const QString& table, const QVariantMap& row, const QString& insertFailed,
                          const QString& updateFailed)
{
    // No message here: the click handlers have already asked wbBaseForOffices, which reports a
    // missing base.
    FbsUnit::MarketBase* base = wbBase();
    if (!base)
        return false;
    // Looked up before the write, so that it describes the table as it was. The result only picks
    // the wording of a failure, update or insert; it does not steer the write.
    const auto known = base->find(table, {{u"id"_s, row.value(u"id"_s)}});
    if (base->upsert(table, row) != platform::sql::Upsert::Failed)
        return true;
    platform::prompt().showMessage((known ? updateFailed : insertFailed) +
                                   row.value(u"address"_s).toString());
    return false;
}

bool TFbsForm::SaveShippingPoint(const QVariantMap& row)
{
    return saveOffice(u"office"_s, row, u"Не удалось добавить в базу пункт отгрузки "_s,
                      u"Не удалось обновить данные пункта отгрузки "_s);
}

bool TFbsForm::SaveWbOffice(const QVariantMap& row)
{
    return saveOffice(u"officeWB"_s, row, u"Не удалось добавить в базу склад WB "_s,
                      u"Не удалось обновить данные пункта отгрузки "_s);
}

// Asked before the request goes out, so a missing base costs one message and not a download that
// could not be stored.
bool TFbsForm::wbBaseForOffices()
{
    if (wbBase())
        return true;
    platform::prompt().showMessage(FbsUnit::DamagedBaseMessage(FbsUnit::Marketplace::Wb));
    return false;
}

// Fetches the shipping points of the city typed in edCity, stores them in the table office and
// lists their addresses in cbMyOffice.
void TFbsForm::sbGetOfficeClick()
{
    if (!wbBaseForOffices())
        return;
    int code = 0;
    // The city is free text: a space, an ampersand or Cyrillic letters would break the query if
    // they were not encoded.
    const QString answer = WbRequest(u"GET"_s, Hosts::WbMarketplace(),
                                     u"marketplace/v3/fbs/shipping-points?city="_s +
                                         FbsUnit::UrlEncode(edCity->text()) + u"&cargoType=1"_s,
                                     QString(), code, false);
    if (code != 200) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    const nlohmann::json parsed = jt::parseOrDiscarded(answer);
    const nlohmann::json& points = jt::member(parsed, "shippingPoints");
    // An answer that is no JSON, one without the array and one with an empty array all end in the
    // same message.
    if (!points.is_array() || points.empty()) {
        platform::prompt().showMessage(
            u"Не удалось получить список пунктов одгрузки, попробуйте изменить населенный пункт"_s);
        return;
    }
    // Cleared only once there is a list to show, so a failed request or an empty answer leaves the
    // earlier addresses in place.
    cbMyOffice->clear();
    qsizetype refused = 0;
    for (const nlohmann::json& p : points) {
        std::optional<QVariantMap> row = officeRow(p);
        // A refused record does not stop the rest. Of 10 points with 1 refused, 9 are stored and
        // the closing message says 9 and mentions the refusal.
        if (!row) {
            ++refused;
            continue;
        }
        cbMyOffice->addItem(row->value(u"address"_s).toString());
        row->insert(u"fulfillment"_s, flag(p, "fulfillmente"));
        // saveOffice has already shown the message, so the click ends without a total. This loop
        // does not take back the rows stored before the failure.
        if (!SaveShippingPoint(*row))
            return;
    }
    cbMyOffice->setCurrentIndex(0);
    const QString stored = u"В базу данных успешно записано "_s + QString::number(points.size() - refused) +
                           u" пунктов одгрузки"_s + FbsUnit::RefusedRecordsText(refused);
    // The answer can carry an error text next to a usable list. The points are stored all the
    // same, and the text is put before the total.
    const QString errors = FbsUnit::answer::text(parsed, "errorText");
    platform::prompt().showMessage(errors.isEmpty() ? stored
                                                    : u"Обнаружены ошибки в базе пунктов одгрузки "_s +
                                                          errors + u"\r\n"_s + stored);
}

// Works like sbGetOfficeClick for the table officeWB, but the answer itself is the array, there is
// no city to send and no combo box to fill.
void TFbsForm::SpeedButton21Click()
{
    if (!wbBaseForOffices())
        return;
    int code = 0;
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbMarketplace(), u"v3/offices"_s, QString(), code, false);
    if (code != 200) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    const nlohmann::json offices = jt::parseOrDiscarded(answer);
    if (!offices.is_array() || offices.empty()) {
        platform::prompt().showMessage(u"Не удалось получить список складов WB"_s);
        return;
    }
    qsizetype refused = 0;
    for (const nlohmann::json& o : offices) {
        std::optional<QVariantMap> row = officeRow(o);
        // Read before the refusal test, so that a record with both a bad id and a bad delivery
        // type is counted once. Past the test both values are known to exist, which the
        // dereferences below rely on.
        const std::optional<qint64> deliveryType = integer(o, "deliveryType");
        if (!row || !deliveryType) {
            ++refused;
            continue;
        }
        row->insert(u"federalDistrict"_s, FbsUnit::answer::text(o, "federalDistrict"));
        row->insert(u"deliveryType"_s, *deliveryType);
        row->insert(u"selected"_s, flag(o, "selected"));
        if (!SaveWbOffice(*row))
            return;
    }
    platform::prompt().showMessage(u"В базу данных успешно записано "_s +
                                   QString::number(offices.size() - refused) + u" складов WB"_s +
                                   FbsUnit::RefusedRecordsText(refused));
}
