/*
 * Reads and writes program settings described by a Key of section, name and default text.
 * Overloads without an ini object open the settings file for that one access, while those taking
 * one work on the caller's, which suits several reads in a row. Keys are converted to QString
 * here, and a default serves as the fallback of a read.
 */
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
// Key texts are taken as UTF-8, so names outside ASCII survive the conversion.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

QString read(const Key& k)
{
    return Ini().ReadString(s(k.section), s(k.name), s(k.def));
}
int readInt(const Key& k)
{
    // The default is stored as text; one that is not a whole number falls back to 0.
    return Ini().ReadInteger(s(k.section), s(k.name), s(k.def).toInt());
}
bool readBool(const Key& k)
{
    // Defaults of switches must be numeric: "1" means true, "0" means false, and the word "true"
    // would also give false because toInt yields 0 for it.
    return Ini().ReadBool(s(k.section), s(k.name), s(k.def).toInt() != 0);
}
bool write(const Key& k, const QString& value)
{
    return Ini().WriteString(s(k.section), s(k.name), value);
}

// The given section replaces the key's own; only its name and default are used, so one Key can
// serve many sections.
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

// Goes through the overload with a section, so both share one way of applying the default.
QString read(const platform::TCustomIniFile& ini, const Key& k)
{
    return read(ini, s(k.section), k);
}
QString read(const platform::TCustomIniFile& ini, const QString& section, const Key& k)
{
    return ini.ReadString(section, s(k.name), s(k.def));
}
int readInt(const platform::TCustomIniFile& ini, const Key& k)
{
    return readInt(ini, s(k.section), k);
}
int readInt(const platform::TCustomIniFile& ini, const QString& section, const Key& k)
{
    return ini.ReadInteger(section, s(k.name), s(k.def).toInt());
}
bool readBool(const platform::TCustomIniFile& ini, const Key& k)
{
    return readBool(ini, s(k.section), k);
}
bool readBool(const platform::TCustomIniFile& ini, const QString& section, const Key& k)
{
    return ini.ReadBool(section, s(k.name), s(k.def).toInt() != 0);
}
// The result is that of the ini object's write, so callers can tell a failed save.
bool write(platform::TCustomIniFile& ini, const Key& k, const QString& value)
{
    return write(ini, s(k.section), k, value);
}
bool write(platform::TCustomIniFile& ini, const QString& section, const Key& k, const QString& value)
{
    return ini.WriteString(section, s(k.name), value);
}
bool writeBool(platform::TCustomIniFile& ini, const Key& k, bool value)
{
    return writeBool(ini, s(k.section), k, value);
}
bool writeBool(platform::TCustomIniFile& ini, const QString& section, const Key& k, bool value)
{
    return ini.WriteBool(section, s(k.name), value);
}

QString sectionOf(const Key& k)
{
    return s(k.section);
}
QString nameOf(const Key& k)
{
    return s(k.name);
}
QString defaultOf(const Key& k)
{
    return s(k.def);
}

// Joins prefix and group code with nothing between: "Mode" and "17" give "Mode17". A separator, if
// wanted, belongs in the prefix.
QString groupKey(const char* prefix, const QString& groupCode)
{
    return s(prefix) + groupCode;
}
// Here the key's name is only a prefix; section and default are common to all groups.
QString readGroup(const platform::TCustomIniFile& ini, const Key& prefix, const QString& groupCode)
{
    return ini.ReadString(s(prefix.section), groupKey(prefix.name, groupCode), s(prefix.def));
}
bool writeGroup(platform::TCustomIniFile& ini, const Key& prefix, const QString& groupCode,
                const QString& value)
{
    // Builds the name with groupKey exactly as readGroup does, so a written value is found again.
    return ini.WriteString(s(prefix.section), groupKey(prefix.name, groupCode), value);
}

} // namespace AppSettings
