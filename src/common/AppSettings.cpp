#include "common/AppSettings.h"

#include "platform/FormatSettings.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

namespace AppSettings {

namespace {
// A fresh object per access: the file is opened anew each time.
struct Ini : MyIniFiles::TIniFile
{
    Ini() : MyIniFiles::TIniFile(platform::settingsFile()) {}
};
QString s(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

QString defaultPrice()
{
    return QStringLiteral("0") + platform::systemFormats().decimalSeparator + QStringLiteral("00");
}

QString read(const Key& k)
{
    return Ini().ReadString(s(k.section), s(k.name), s(k.def));
}
int readInt(const Key& k)
{
    return Ini().ReadInteger(s(k.section), s(k.name), s(k.def).toInt());
}
bool readBool(const Key& k)
{
    return Ini().ReadBool(s(k.section), s(k.name), s(k.def).toInt() != 0);
}
bool write(const Key& k, const QString& value)
{
    return Ini().WriteString(s(k.section), s(k.name), value);
}

QString read(const QString& section, const Key& k)
{
    return Ini().ReadString(section, s(k.name), s(k.def));
}
int readInt(const QString& section, const Key& k)
{
    return Ini().ReadInteger(section, s(k.name), s(k.def).toInt());
}

QString read(const QString& section, const QString& name, const QString& def)
{
    return Ini().ReadString(section, name, def);
}
int readInt(const QString& section, const QString& name, int def)
{
    return Ini().ReadInteger(section, name, def);
}
bool write(const QString& section, const QString& name, const QString& value)
{
    return Ini().WriteString(section, name, value);
}

QString groupKey(const char* prefix, const QString& groupCode)
{
    return s(prefix) + groupCode;
}

} // namespace AppSettings
