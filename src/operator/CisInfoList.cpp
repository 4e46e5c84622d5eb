#include "operator/CisInfoList.h"

#include "platform/JsonText.h"

#include <simdjson.h>

#include <algorithm>
#include <string_view>

namespace CisQueries {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// A value as text: a string as it stands, null as empty, anything else as its JSON.
QString textOf(element value)
{
    switch (value.type()) {
    case element_type::STRING: {
        const std::string_view s = value.get_string().value_unsafe();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case element_type::NULL_VALUE:
        return {};
    default:
        return QString::fromStdString(simdjson::to_string(value));
    }
}

struct Field
{
    std::string_view key;
    QString CisInfo::*member;
};

// The members of "cisInfo" the grid takes as text.
constexpr Field kInfoFields[] = {
    {"requestedCis", &CisInfo::requestedCis},
    {"cis", &CisInfo::cis},
    {"gtin", &CisInfo::gtin},
    {"productName", &CisInfo::productName},
    {"brand", &CisInfo::brand},
    {"status", &CisInfo::status},
    {"statusEx", &CisInfo::statusEx},
    {"emissionType", &CisInfo::emissionType},
    {"turnoverType", &CisInfo::turnoverType},
    {"packageType", &CisInfo::packageType},
    {"ownerName", &CisInfo::ownerName},
    {"ownerInn", &CisInfo::ownerInn},
    {"producerName", &CisInfo::producerName},
    {"producerInn", &CisInfo::producerInn},
    {"emissionDate", &CisInfo::emissionDate},
    {"productGroup", &CisInfo::productGroup},
    {"parent", &CisInfo::parent},
    {"withdrawReason", &CisInfo::withdrawReason},
    {"agentInn", &CisInfo::agentInn},
    {"tnVedEaes", &CisInfo::tnVedEaes},
    {"expirationDate", &CisInfo::expirationDate},
    {"markWithdraw", &CisInfo::markWithdraw},
    {"quantityInPack", &CisInfo::quantityInPack},
};

// The permit document's members; every one is read, as the last of a name counts.
void readCertDoc(element doc, CisInfo& out)
{
    out.hasCertDoc = true;
    out.certType.clear();
    out.certNumber.clear();
    out.certDate.clear();
    simdjson::dom::object object;
    if (doc.get_object().get(object))
        return;
    for (const auto field : object) {
        if (field.key == "type")
            out.certType = textOf(field.value);
        else if (field.key == "number")
            out.certNumber = textOf(field.value);
        else if (field.key == "date")
            out.certDate = textOf(field.value);
    }
}

void readInfo(element info, CisInfo& out)
{
    simdjson::dom::object object;
    if (info.get_object().get(object))
        return;
    for (const auto field : object) {
        if (field.key == "certDoc") {
            simdjson::dom::array docs;
            out.hasCertDoc = false;
            if (!field.value.get_array().get(docs) && docs.begin() != docs.end())
                readCertDoc(*docs.begin(), out);
            continue;
        }
        if (field.key == "child") {
            simdjson::dom::array children;
            out.children = field.value.get_array().get(children) ? 0 : qsizetype(children.size());
            continue;
        }
        for (const Field& f : kInfoFields)
            if (f.key == field.key) {
                out.*f.member = textOf(field.value);
                break;
            }
    }
}

} // namespace

std::optional<std::vector<CisInfo>> readCisInfoList(const QByteArray& answer)
{
    if (answer.size() > kMaxCisInfoAnswer)
        return std::nullopt;
    simdjson::dom::parser parser{size_t(kMaxCisInfoAnswer)};
    // Allocated here to set the depth limit; the parse keeps it.
    if (parser.allocate(std::max(size_t(answer.size()), simdjson::dom::MINIMAL_DOCUMENT_CAPACITY),
                        size_t(platform::jsontext::kMaxDepth)))
        return std::nullopt;
    simdjson::dom::array list;
    if (parser.parse(answer.constData(), size_t(answer.size())).get_array().get(list))
        return std::nullopt;
    std::vector<CisInfo> elements;
    elements.reserve(list.size());
    for (const element item : list) {
        CisInfo& out = elements.emplace_back();
        simdjson::dom::object object;
        if (item.get_object().get(object))
            continue;
        for (const auto field : object) {
            if (field.key == "cisInfo") {
                // Of two, the last counts whole.
                QString error = std::move(out.errorMessage);
                out = CisInfo();
                out.errorMessage = std::move(error);
                readInfo(field.value, out);
            } else if (field.key == "errorMessage") {
                out.errorMessage = textOf(field.value);
            }
        }
    }
    return elements;
}

} // namespace CisQueries
