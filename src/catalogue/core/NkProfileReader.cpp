#include "catalogue/core/NkProfileReader.h"

using namespace Qt::StringLiterals;

namespace NkProfile::reader {

[[noreturn]] void refuse(const QString& why)
{
    throw Refused{why};
}

QString text(const json& v, const char* what)
{
    if (!v.is_string())
        refuse(u"%1: не текст"_s.arg(QLatin1String(what)));
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() > size_t(kMaxText) * 4)
        refuse(u"%1: слишком длинный текст"_s.arg(QLatin1String(what)));
    const QString t = QString::fromStdString(s);
    if (t.size() > kMaxText)
        refuse(u"%1: слишком длинный текст"_s.arg(QLatin1String(what)));
    return t;
}

int integer(const json& v, const char* what, int min, int max)
{
    if (!v.is_number_integer())
        refuse(u"%1: не число"_s.arg(QLatin1String(what)));
    const long long n = v.get<long long>();
    if (n < min || n > max)
        refuse(u"%1: вне допустимых границ"_s.arg(QLatin1String(what)));
    return int(n);
}

bool boolean(const json& v, const char* what)
{
    if (!v.is_boolean())
        refuse(u"%1: не логическое значение"_s.arg(QLatin1String(what)));
    return v.get<bool>();
}

const json& array(const json& v, const char* what)
{
    if (!v.is_array())
        refuse(u"%1: не список"_s.arg(QLatin1String(what)));
    if (v.size() > size_t(kMaxItems))
        refuse(u"%1: слишком много элементов"_s.arg(QLatin1String(what)));
    return v;
}

const json& object(const json& v, const char* what)
{
    if (!v.is_object())
        refuse(u"%1: не объект"_s.arg(QLatin1String(what)));
    if (v.size() > size_t(kMaxItems))
        refuse(u"%1: слишком много элементов"_s.arg(QLatin1String(what)));
    return v;
}

QStringList texts(const json& v, const char* what)
{
    QStringList out;
    for (const json& item : array(v, what))
        out << text(item, what);
    return out;
}

// [[a, b], ...]
QList<QPair<QString, QString>> pairs(const json& v, const char* what)
{
    QList<QPair<QString, QString>> out;
    for (const json& item : array(v, what)) {
        if (!item.is_array() || item.size() != 2)
            refuse(u"%1: не пара"_s.arg(QLatin1String(what)));
        out.append({text(item[0], what), text(item[1], what)});
    }
    return out;
}

// {control: value, ...} in the file's order
QList<QPair<QString, QString>> assignments(const json& v, const char* what)
{
    QList<QPair<QString, QString>> out;
    for (auto it = object(v, what).begin(); it != v.end(); ++it)
        out.append({QString::fromStdString(it.key()), text(it.value(), what)});
    return out;
}

bool has(const json& o, const char* key)
{
    return o.contains(key) && !o[key].is_null();
}

void optional(const json& o, const char* key, QString& out)
{
    if (has(o, key))
        out = text(o[key], key);
}

void optional(const json& o, const char* key, bool& out)
{
    if (has(o, key))
        out = boolean(o[key], key);
}

void optional(const json& o, const char* key, int& out, int min, int max)
{
    if (has(o, key))
        out = integer(o[key], key, min, max);
}

const QList<Section>& sections()
{
    static const QList<Section> all{
        {"identity", readIdentity},
        {"layouts", readLayouts},
        {"statuses", readStatuses},
        {"categories", readCategories},
        {"settings", readSettings},
        {"nameParts", readNameParts},
        {"row", readRow},
        {"load", readLoad},
        {"check", readCheck},
        {"maxSheetColumns", readMaxSheetColumns},
        {"requests", readRequests},
        {"sizes", readSizes},
        {"flags", readFlags},
        {"switches", readSwitches},
        {"pages", readPages},
        {"feed", readFeed},
        {"maps", readMaps},
        {"cardLoad", readCardLoad},
        {"cardKinds", readCardKinds},
        {"headingPanels", readHeadingPanels},
        {"tableCheck", readTableCheck},
        {"rek", readRek},
        {"tools", readTools},
        {"fetch", readFetch},
        {"texts", readTexts},
        {"views", readViews},
        {"httpNoAnswer", readHttpNoAnswer},
        {"lists", readLists},
        {"headingLists", readHeadingLists},
        {"fallbackLists", readFallbackLists},
        {"defaultHeading", readDefaultHeading},
        {"headings", readHeadings},
        {"startValues", readStartValues},
        {"suggestLists", readSuggestLists},
    };
    return all;
}

} // namespace NkProfile::reader
