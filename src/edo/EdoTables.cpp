/*
 * Supplies the lookup tables and text conversions for building documents: region names, unit
 * codes, and escaping for JSON and XML. Region names come from a compiled-in resource read on
 * first use and kept for the rest of the run, while units sit in a constant table. The lookups
 * answer unknown input with a fallback instead of failing.
 */
#include "edo/EdoTables.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <array>

using namespace Qt::StringLiterals;

// The resources are compiled into a static library; registering them here keeps the
// linker from dropping them from programs that use the tables only.
static void registerEdoResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, hence a global function.
    Q_INIT_RESOURCE(edo);
}

namespace EDO_OUT {
namespace {

// Region codes run from 1 to 99.
constexpr int kRegionCodes = 100;

struct Regions
{
    // Indexed directly by region code, so slot 0 exists as well. Slots without a row stay empty.
    std::array<QString, kRegionCodes> upd;
    std::array<QString, kRegionCodes> address;

    Regions()
    {
        registerEdoResources();
        QFile file(u":/edo/regions.json"_s);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("the region table is missing");
            return;
        }
        // The false argument turns parse exceptions off: broken JSON yields a discarded value,
        // which the array test then rejects.
        const nlohmann::json rows = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!rows.is_array()) {
            qWarning("the region table is unreadable");
            return;
        }
        for (const auto& row : rows) {
            // A row without a code gets -1 and is skipped. If a code occurs twice, the later row
            // wins.
            const int code = row.value("code", -1);
            if (code < 0 || code >= kRegionCodes)
                continue;
            upd[size_t(code)] = QString::fromStdString(row.value("upd", std::string()));
            address[size_t(code)] = QString::fromStdString(row.value("address", std::string()));
        }
    }
};

const Regions& regions()
{
    // Built once, on the first call, and thread-safe by the language rules. A failed load is not
    // retried: RegionName then returns empty texts and KodRegion its unknown-region text.
    static const Regions r;
    return r;
}

struct UnitRow
{
    // Must be in upper case, because the unit is upper-cased before the comparison.
    const char16_t* key;
    const char16_t* code;
    const char16_t* name;
};

// In the order they are compared.
constexpr UnitRow kUnits[] = {
    {u"Л", u"112", u"Литр"},       {u"Г", u"163", u"Грамм"},     {u"КГ", u"166", u"Килограмм"},
    {u"НАБОР", u"704", u"Набор"},  {u"БУТ", u"868", u"Бутылка"}, {u"УПАК", u"778", u"Упаковка"},
    {u"КОР", u"8751", u"Коробка"},
};

} // namespace

QString RegionName(int code)
{
    return code >= 0 && code < kRegionCodes ? regions().upd[size_t(code)] : QString();
}

QString KodRegion(int code)
{
    const QString name = code >= 0 && code < kRegionCodes ? regions().address[size_t(code)] : QString();
    return name.isEmpty() ? u"Не известный регион"_s : name;
}

// The whole text must match: "кг" gives 166, but "кг." falls through to pieces, 796, as does an
// empty unit.
OkeiUnit OkeiCodeName(const QString& unit)
{
    const QString upper = unit.toUpper();
    for (const UnitRow& row : kUnits)
        if (upper == QStringView(row.key))
            return {QString::fromUtf16(row.code), QString::fromUtf16(row.name)};
    return {u"796"_s, u"шт"_s};
}

QString OkeiCode(const QString& unit)
{
    return OkeiCodeName(unit).code;
}

// The text must hold no thousands separators: "12,50" gives "12.50", but "1,234.50" would become
// "1.234.50".
QString DotDecimal(const QString& text, QChar decimalSeparator)
{
    QString out = text;
    out.replace(u',', u'.');
    out.replace(decimalSeparator, u'.');
    return out;
}

QString QuotToEntity(const QString& text)
{
    QString out = text;
    out.replace(u'"', u"&quot;"_s);
    return out;
}

QString JSONtoString(const QString& text)
{
    // Dumping a JSON string does the escaping, and the enclosing quotes are cut off afterwards.
    // Cyrillic stays as it is, and invalid UTF-8 is replaced instead of throwing.
    const std::string quoted =
        nlohmann::json(text.toStdString()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QString::fromStdString(quoted.substr(1, quoted.size() - 2));
}

QString XMLtoString(const QString& text)
{
    QString out = text;
    // The ampersand has to go first, or it would escape those inserted by the later replacements.
    // For the same reason, text already escaped, for example by QuotToEntity, must not be passed
    // in.
    if (out.contains(u'&'))
        out.replace(u'&', u"&amp;"_s);
    if (out.contains(u'"'))
        out.replace(u'"', u"&quot;"_s);
    if (out.contains(u'<'))
        out.replace(u'<', u"&lt;"_s);
    if (out.contains(u'>'))
        out.replace(u'>', u"&gt;"_s);
    if (out.contains(u'\''))
        out.replace(u'\'', u"&apos;"_s);
    return out;
}

platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type, platform::Buttons buttons)
{
    platform::PromptRequest r;
    r.kind = platform::PromptRequest::Kind::Dialog;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    r.centred = true;
    return platform::prompt().ask(r).result;
}

} // namespace EDO_OUT
