/*
 * Checks the corrections chosen for a set of marking codes and builds the JSON document that
 * carries them. CheckKorr is meant to run first: it may question the user and trims the TN VED
 * text in place. JsonCisChange then writes the ticked fields. Both use the same sends... tests, so
 * a field that counts as chosen in the check is also one the document carries.
 */
#include "documents/Correction.h"

#include "platform/Prompt.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace Correction {

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

// Together with sendsPermits this splits by group: "bio" can send a VSD, the other groups permits,
// so one document never holds both.
bool sendsVsd(const Fields& f)
{
    return f.group == u"bio"_s && !f.vsd.trimmed().isEmpty();
}

bool sendsPermits(const Fields& f)
{
    return f.group != u"bio"_s && !f.permits.empty();
}

} // namespace

bool PermitTable::contains(const QString& number) const
{
    // Numbers are compared without outer blanks, but letter case counts.
    const QString n = number.trimmed();
    return std::any_of(m_rows.cbegin(), m_rows.cend(),
                       [&n](const Permit& p) { return p.number.trimmed() == n; });
}

bool PermitTable::add(const Permit& permit)
{
    if (permit.number.trimmed().isEmpty() || contains(permit.number))
        return false;
    // The row is stored as given, blanks included; contains and JsonCisChange trim the number when
    // they read it.
    m_rows.push_back(permit);
    return true;
}

void PermitTable::remove(int index)
{
    // An index of -1, as for no selected row, changes nothing.
    if (index < 0 || index >= int(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + index);
}

int permitDocType(const QString& kind)
{
    if (kind == u"Сертификат соответствия"_s)
        return 1;
    if (kind == u"Декларация о соответствии"_s)
        return 2;
    // Any other caption, an empty one included, gives 4.
    return 4;
}

bool sendsExpiration(const QString& group)
{
    static const QStringList groups = {u"bio"_s, u"antiseptic"_s, u"wheelchairs"_s, u"autofluids"_s,
                                       u"chemistry"_s};
    return groups.contains(group);
}

CheckResult CheckKorr(Fields& f, int codeCount, CheckHost& host)
{
    // Each early return below leaves r.ok as it is here; it becomes true only after the last
    // check.
    CheckResult r;
    if (!host.innValid())
        return r;
    // Only what the document would carry counts: a box of a row the group hides
    // (the expiry of most groups, the VSD outside food supplements, the permit table
    // of food supplements) sends nothing.
    const bool any = f.tnved || f.productionDate || f.emission ||
                     (f.expirationDate && sendsExpiration(f.group)) || sendsVsd(f) || sendsPermits(f);
    if (!any) {
        platform::prompt().showMessage(u"Не выбрано ни одного параметра для корректировки"_s);
        return r;
    }
    // A count equal to kMaxCodes still passes.
    if (codeCount > kMaxCodes) {
        platform::prompt().showMessage(u"Количество кодов в документе не должно превышать 35000"_s);
        return r;
    }
    if (f.tnved) {
        f.tnvedText = f.tnvedText.trimmed();
        if (f.tnvedText.size() != 10) {
            platform::prompt().showMessage(u"ТН ВЭД должен быть десятизначным"_s);
            r.focus = Focus::edTnVedKorr;
            return r;
        }
        // An unknown code is only a warning: the question appears when the lookup fails, and a
        // refusal ends the check without setting a focus.
        if (!host.tnvedKnown(f.tnvedText) &&
            !platform::prompt().confirmCenter(u"ВНИМАНИЕ!!!\r\nКод ТН ВЭД, который Вы указали, не найден в "
                                              u"справочнике\r\nВы уверены, что хотите оставить код "_s +
                                                  f.tnvedText + u" ?"_s,
                                              platform::MsgType::Warning))
            return r;
    }
    r.ok = true;
    return r;
}

QByteArray JsonCisChange(const Fields& f, const QStringList& codes)
{
    // ordered_json writes keys in the order they are added, so the order of these statements is
    // the order in the document. A field that is not sent is left out, not written as null.
    json item;
    json list = json::array();
    for (const QString& c : codes)
        list.push_back(str(c));
    item["code"] = std::move(list);
    // Trimmed and measured again, so a text of another length leaves the key out even if CheckKorr
    // did not run.
    const QString tnved = f.tnvedText.trimmed();
    if (f.tnved && tnved.size() == 10)
        item["tnved"] = str(tnved);
    if (f.productionDate)
        item["productionDate"] = str(f.production.toString(Qt::ISODate));
    if (f.expirationDate && sendsExpiration(f.group))
        item["expirationDate"] = str(f.expiration.toString(Qt::ISODate));
    if (sendsVsd(f))
        item["vsd"] = str(f.vsd.trimmed());
    // Index 1 gives type 2; every other index, -1 included, gives 1.
    if (f.emission)
        item["emissionType"] = f.emissionIndex == 1 ? 2 : 1;
    if (sendsPermits(f)) {
        item["permitDocsOperation"] = f.permitOperation == 1 ? 1 : 0;
        json docs = json::array();
        for (const Permit& p : f.permits)
            docs.push_back(json{{"permitDocNumber", str(p.number.trimmed())},
                                {"permitDocDate", str(p.date)},
                                {"permitDocType", permitDocType(p.kind)}});
        item["permitDocs"] = std::move(docs);
    }
    json doc;
    doc["participantInn"] = str(f.inn.trimmed());
    // The array holds a single item with the whole code list, so the same corrections apply to
    // each code.
    doc["codes"] = json::array({std::move(item)});
    return QByteArray::fromStdString(doc.dump());
}

} // namespace Correction
