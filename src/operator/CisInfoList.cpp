#include "operator/CisInfoList.h"

#include "platform/JsonText.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <unordered_map>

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

// The texts that recur from element to element (statuses, owners, products, dates)
// decoded once per answer: the grid's cells then share one copy of each.
// Each member has its slot, which first compares with the member's text in the
// element before, the common case in a block of one product's codes.
class Texts
{
public:
    static constexpr int kSlots = 32;
    int nextField = 0; // where the search for the next member's name starts

    QString shared(int slot, element value)
    {
        std::string_view s;
        if (value.get_string().get(s))
            return textOf(value);
        if (s.empty())
            return {};
        Last& last = m_last[size_t(slot)];
        if (last.view == s)
            return last.text;
        const auto it = m_seen.find(s);
        QString text = it != m_seen.end() ? it->second : QString::fromUtf8(s.data(), qsizetype(s.size()));
        if (it == m_seen.end() && m_seen.size() < kMaxKept) // ever new texts: no more than this kept
            m_seen.emplace(s, text);
        last = {s, text};
        return text;
    }

private:
    static constexpr size_t kMaxKept = 4096;
    // The views point into the parser's copy of the answer, which outlives them.
    struct Last
    {
        std::string_view view;
        QString text;
    };
    std::array<Last, kSlots> m_last;
    std::unordered_map<std::string_view, QString> m_seen;
};

struct Field
{
    std::string_view key;
    QString CisInfo::*member;
    bool recurs; // the same text is expected in many elements
};

// The members of "cisInfo" the grid takes as text.
constexpr Field kInfoFields[] = {
    {"requestedCis", &CisInfo::requestedCis, false},
    {"cis", &CisInfo::cis, false},
    {"gtin", &CisInfo::gtin, true},
    {"productName", &CisInfo::productName, true},
    {"brand", &CisInfo::brand, true},
    {"status", &CisInfo::status, true},
    {"statusEx", &CisInfo::statusEx, true},
    {"emissionType", &CisInfo::emissionType, true},
    {"turnoverType", &CisInfo::turnoverType, true},
    {"packageType", &CisInfo::packageType, true},
    {"ownerName", &CisInfo::ownerName, true},
    {"ownerInn", &CisInfo::ownerInn, true},
    {"producerName", &CisInfo::producerName, true},
    {"producerInn", &CisInfo::producerInn, true},
    {"emissionDate", &CisInfo::emissionDate, true},
    {"productGroup", &CisInfo::productGroup, true},
    {"parent", &CisInfo::parent, true},
    {"withdrawReason", &CisInfo::withdrawReason, true},
    {"agentInn", &CisInfo::agentInn, true},
    {"tnVedEaes", &CisInfo::tnVedEaes, true},
    {"expirationDate", &CisInfo::expirationDate, true},
    {"markWithdraw", &CisInfo::markWithdraw, true},
    {"quantityInPack", &CisInfo::quantityInPack, true},
};

constexpr int kInfoFieldCount = int(std::size(kInfoFields));
// The slots of the texts outside the table.
constexpr int kErrorSlot = kInfoFieldCount;
constexpr int kCertTypeSlot = kInfoFieldCount + 1;
constexpr int kCertNumberSlot = kInfoFieldCount + 2;
constexpr int kCertDateSlot = kInfoFieldCount + 3;
static_assert(kCertDateSlot < Texts::kSlots);

// The permit document's members; every one is read, as the last of a name counts.
void readCertDoc(element doc, CisInfo& out, Texts& texts)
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
            out.certType = texts.shared(kCertTypeSlot, field.value);
        else if (field.key == "number")
            out.certNumber = texts.shared(kCertNumberSlot, field.value);
        else if (field.key == "date")
            out.certDate = texts.shared(kCertDateSlot, field.value);
    }
}

void readInfo(element info, CisInfo& out, Texts& texts)
{
    simdjson::dom::object object;
    if (info.get_object().get(object))
        return;
    for (const auto field : object) {
        if (field.key == "certDoc") {
            simdjson::dom::array docs;
            out.hasCertDoc = false;
            if (!field.value.get_array().get(docs) && docs.begin() != docs.end())
                readCertDoc(*docs.begin(), out, texts);
            continue;
        }
        if (field.key == "child") {
            simdjson::dom::array children;
            out.children = field.value.get_array().get(children) ? 0 : qsizetype(children.size());
            continue;
        }
        // The members mostly come in one order: the search starts after the last found.
        for (int n = 0; n < kInfoFieldCount; ++n) {
            const int slot = (texts.nextField + n) % kInfoFieldCount;
            const Field& f = kInfoFields[slot];
            if (f.key == field.key) {
                out.*f.member = f.recurs ? texts.shared(slot, field.value) : textOf(field.value);
                texts.nextField = slot + 1;
                break;
            }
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
    if (list.size() > kMaxCisInfoElements)
        return std::nullopt;
    std::vector<CisInfo> elements;
    elements.reserve(list.size());
    Texts texts;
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
                readInfo(field.value, out, texts);
            } else if (field.key == "errorMessage") {
                out.errorMessage = texts.shared(kErrorSlot, field.value);
            }
        }
    }
    return elements;
}

} // namespace CisQueries
