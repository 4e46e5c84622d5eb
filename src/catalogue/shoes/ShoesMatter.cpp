/*
 * Keeps the shoe materials as section names of an INI file, one section for each material. save()
 * escapes a material into a name the file can hold and adds it only if it is new; read() lists the
 * sections and turns them back into plain text.
 */
#include "catalogue/shoes/ShoesMatter.h"

#include "catalogue/shoes/ShoesSettings.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QFileInfo>

namespace ShoesMatter {

namespace {

QString path()
{
    return platform::homePath(QString::fromLatin1(ShoesSettings::MatterFile));
}

bool fitsCodePage(QChar c)
{
    const QString one(c);
    // A character outside the code page comes back from the round trip changed, which marks it for
    // escaping.
    return platform::fromCp1251(platform::toCp1251(one)) == one;
}

bool needsEscape(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == u'%' || c == u'[' || c == u']' || c.unicode() < 0x20 || c.unicode() == 0x7f)
        return true;
    // The file trims names and takes a leading ";" for a comment.
    if ((i == 0 || i == text.size() - 1) && (c.isSpace() || c == u'"' || c == u'\''))
        return true;
    if (i == 0 && c == u';')
        return true;
    return !fitsCodePage(c);
}

} // namespace

QString escape(const QString& material)
{
    QString out;
    out.reserve(material.size());
    for (qsizetype i = 0; i < material.size(); ++i) {
        // Four hex digits of the UTF-16 unit follow the sign, so "50%" becomes "50%0025" and
        // unescape() can tell a literal percent from an escape.
        if (needsEscape(material, i))
            out += u'%' + QStringLiteral("%1").arg(material.at(i).unicode(), 4, 16, QChar(u'0')).toUpper();
        else
            out += material.at(i);
    }
    return out;
}

QString unescape(const QString& section)
{
    QString out;
    out.reserve(section.size());
    for (qsizetype i = 0; i < section.size(); ++i) {
        // The bound asks for four characters after the sign; "%0025" has size 5 and passes at 0.
        // Anything shorter or not hex stays as text.
        if (section.at(i) == u'%' && i + 4 < section.size()) {
            bool ok = false;
            const uint code = QStringView(section).mid(i + 1, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 4;
                continue;
            }
        }
        out += section.at(i);
    }
    return out;
}

bool save(const QStringList& materials)
{
    IniFiles::TIniFile ini(path());
    QStringList sections;
    ini.ReadSections(sections);
    bool ok = true;
    for (const QString& material : materials) {
        if (material.trimmed().isEmpty())
            continue;
        const QString section = escape(material);
        const bool present = std::any_of(sections.cbegin(), sections.cend(), [&](const QString& s) {
            return s.compare(section, Qt::CaseInsensitive) == 0 ||
                   s.toLower() == section.toLower(); // Cyrillic letters too
        });
        if (present)
            continue;
        // A failed write makes the result false, but the remaining materials are still tried.
        if (!ini.WriteString(section, QString::fromLatin1(ShoesSettings::MatterKey), section))
            ok = false;
        else
            sections << section;
    }
    return ok;
}

QStringList read()
{
    if (!QFileInfo::exists(path()))
        return {};
    IniFiles::TIniFile ini(path());
    QStringList sections;
    ini.ReadSections(sections);
    QStringList materials;
    materials.reserve(sections.size());
    for (const QString& s : sections)
        materials << unescape(s);
    return materials;
}

} // namespace ShoesMatter
