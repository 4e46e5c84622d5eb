/*
 * Keeps product descriptions in an INI store, one section per GTIN, and converts between that
 * store, the numbered columns of a card and the lines of an import text. One table of key and
 * column pairs drives both directions, so reading and saving cannot disagree about which key
 * belongs to which column. Readers open the store directly, while saving, erasing and importing go
 * through a StoreEdit, which collects the changes and must be committed for them to reach the
 * store. Prices pass through shared parsing and formatting helpers.
 */
#include "printing/OpisanieGtin.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/TempFolders.h"
#include "printing/PrintSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace OpisanieGtin {

namespace {

QString name(const AppSettings::Key& k)
{
    return QString::fromLatin1(k.name);
}

// Accepts both line endings: "a\r\nb\r\n" gives "a" and "b", because the empty piece after the
// final newline is dropped.
QStringList textLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Several changes of the store that reach the file together or not at all: they are
// made on a copy in a private folder through the INI class, and the copy then
// replaces the store in one atomic step.
class StoreEdit
{
public:
    // The INI object receives its path before the body fills the copy, so it must not depend on
    // the file's contents at construction. A store that does not exist yet is no error: the copy
    // is then simply absent until something is written.
    explicit StoreEdit(const QString& storeFile)
        : m_target(storeFile), m_dir(platform::tempTemplate()), m_copy(m_dir.filePath(u"store.ini"_s)),
          m_ini(m_copy)
    {
        m_ini.ShowWriteErrors = false;
        QFile source(m_target);
        if (!m_dir.isValid()) {
            m_error = m_dir.errorString();
        } else if (source.exists()) {
            if (!source.open(QIODevice::ReadOnly))
                m_error = source.errorString();
            else if (!platform::writeFileAtomically(m_copy, source.readAll(), &m_error))
                m_error = m_error.isEmpty() ? u"copy failed"_s : m_error;
        }
    }

    IniFiles::TIniFile& ini() { return m_ini; }

    // An empty value removes the key, so callers clear a field by passing an empty string. After
    // the first failure later changes are skipped, which keeps the original error text for commit.
    void write(const QString& section, const AppSettings::Key& key, const QString& value)
    {
        if (!m_error.isEmpty())
            return;
        if (value.isEmpty())
            m_ini.DeleteKey(section, name(key));
        else if (!m_ini.WriteString(section, name(key), value))
            m_error = m_ini.lastError();
    }

    void erase(const QString& section)
    {
        if (m_error.isEmpty() && !m_ini.EraseSection(section))
            m_error = m_ini.lastError();
    }

    bool commit(QString* error)
    {
        if (m_error.isEmpty()) {
            QFile copy(m_copy);
            if (!copy.exists()) // nothing was ever written: the store stays as it is
                return true;
            // The copy is read back from disk, so the changes must have reached that file by now.
            // After any earlier error this point is not reached and the store keeps its old
            // contents.
            if (!copy.open(QIODevice::ReadOnly))
                m_error = copy.errorString();
            else if (!platform::writeFileAtomically(m_target, copy.readAll(), &m_error) && m_error.isEmpty())
                m_error = u"write failed"_s;
        }
        if (error)
            *error = m_error;
        return m_error.isEmpty();
    }

private:
    QString m_target;
    // Must stay declared before m_copy and m_ini: their initialisers need the folder's path, and
    // reverse destruction closes the INI object before the folder is deleted.
    QTemporaryDir m_dir;
    QString m_copy;
    IniFiles::TIniFile m_ini;
    // Empty means that all has gone well so far; the other methods test it before doing anything.
    QString m_error;
};

} // namespace

// Each key may carry one column number only, and the order here is also the order in which
// saveDescription writes. The rows are not sorted by column, so look a column up by its number,
// not by its position.
const std::array<StoreKey, kDescColumns>& storeKeys()
{
    using namespace GtinKeys;
    static const std::array<StoreKey, kDescColumns> keys = {{
        {nameprint, 31}, {brandprint, 32}, {country, 33},     {produser, 34}, {inn, 35},      {adres, 36},
        {telefon, 37},   {email, 38},      {www, 39},         {ean, 40},      {OzonId, 44},   {OzonArt, 43},
        {quantity, 45},  {picture, 57},    {deskription, 56}, {price, 41},    {sno, 42},      {dp1Name, 46},
        {dp1Value, 47},  {dp2Name, 48},    {dp2Value, 49},    {dp3Name, 50},  {dp3Value, 51}, {dp4Name, 52},
        {dp4Value, 53},  {dp5Name, 54},    {dp5Value, 55},
    }};
    return keys;
}

// Zeros go on the left: 13 characters gain one, while 14 or more come back unchanged.
QString padGtin(const QString& gtin)
{
    return gtin.size() >= 14 ? gtin : QString(14 - gtin.size(), u'0') + gtin;
}

// ---- the store

namespace {

// The description keys of "key=value" lines of a section.
Description descriptionOf(const QStringList& values)
{
    Description d;
    for (const QString& kv : values) {
        // Splitting at the first equals sign keeps later ones in the value: "www=a?b=c" yields
        // "a?b=c". When a key is repeated, in whatever letter case, its first line wins.
        const qsizetype eq = kv.indexOf(u'=');
        const QString key = kv.left(eq);
        for (const StoreKey& k : storeKeys())
            if (QString::compare(key, name(k.key), Qt::CaseInsensitive) == 0 && !d.contains(k.column))
                d.insert(k.column, kv.mid(eq + 1));
    }
    return d;
}

} // namespace

Description findDescription(const QString& storeFile, const QString& gtin)
{
    if (storeFile.isEmpty() || gtin.trimmed().isEmpty())
        return {};
    QStringList values;
    IniFiles::TIniFile(storeFile).ReadSectionValues(gtin, values);
    return descriptionOf(values);
}

QHash<QString, Description> loadDescriptions(const QString& storeFile, const QStringList& gtins)
{
    QHash<QString, Description> out;
    if (storeFile.isEmpty() || !QFile::exists(storeFile))
        return out;
    // A blank cell names no product.
    QStringList names;
    for (const QString& gtin : gtins)
        if (!gtin.trimmed().isEmpty())
            names << gtin;
    // The result is matched to names by index, so both lists must keep the same order and length.
    // GTINs without any known key are left out of the returned hash.
    const QList<QStringList> values = IniFiles::TIniFile(storeFile).ReadSectionValuesOf(names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        Description d = descriptionOf(values[i]);
        if (!d.isEmpty())
            out.insert(names[i], d);
    }
    return out;
}

QString oneLine(const QString& description)
{
    QString s = description;
    s.remove(u'\r');
    s.replace(u'\n', u' ');
    return s.trimmed();
}

QString zeroPrice(QChar decimal)
{
    return u"0"_s + decimal + u"00"_s;
}

std::optional<double> priceValue(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty() || t.count(u'.') > 1)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatPrice(double value, QChar decimal)
{
    QString s = QString::number(value == 0 ? 0.0 : value, 'f', 2);
    if (s == u"-0.00"_s)
        s = u"0.00"_s;
    s.replace(u'.', decimal);
    return s;
}

bool saveDescription(const QString& storeFile, const QString& gtin, const CardTexts& card,
                     const QString& listName, const QString& listBrand, QString* error)
{
    if (storeFile.isEmpty() || gtin.trimmed().isEmpty()) {
        if (error)
            *error = u"no store"_s;
        return false;
    }
    StoreEdit edit(storeFile);
    const QString section = gtin.trimmed();
    // The separator comes from the INI object's own formats, so the zero text compared below is
    // "0,00" or "0.00" accordingly.
    const QString zero = zeroPrice(edit.ini().Formats.decimalSeparator);
    const QString price = cardText(card, 41).trimmed();
    const bool withPrice = !price.isEmpty() && price != zero;
    for (const StoreKey& k : storeKeys()) {
        QString value = cardText(card, k.column).trimmed();
        // A name or brand equal to the one in the list is not stored; clearing it makes write
        // remove any older override.
        if (k.column == 31 && value == listName.trimmed())
            value.clear();
        else if (k.column == 32 && value == listBrand.trimmed())
            value.clear();
        else if (k.column == 56)
            value = oneLine(value);
        else if ((k.column == 41 || k.column == 42) && !withPrice)
            value.clear();
        edit.write(section, k.key, value);
    }
    // Without a price the keys of columns 41 and 42 were cleared above; this one has no column in
    // the table and so needs its own removal.
    if (!withPrice)
        edit.write(section, GtinKeys::pNDC, QString());
    return edit.commit(error);
}

// A blank GTIN or an absent store counts as success, as there is nothing to remove.
bool eraseDescription(const QString& storeFile, const QString& gtin, QString* error)
{
    if (storeFile.isEmpty() || gtin.trimmed().isEmpty() || !QFile::exists(storeFile))
        return true;
    StoreEdit edit(storeFile);
    edit.erase(gtin.trimmed());
    return edit.commit(error);
}

std::optional<ImportKind> importKindOf(const QString& text)
{
    if (text == u"Цена"_s)
        return ImportKind::Price;
    if (text == u"EAN13"_s)
        return ImportKind::Ean13;
    if (text == u"ОЗОН Id"_s)
        return ImportKind::OzonId;
    return std::nullopt;
}

QMap<QString, QString> importValues(ImportKind kind, const QStringList& gtins, const QString& fileText)
{
    QMap<QString, QString> out;
    const QStringList lines = textLines(fileText);
    for (const QString& cell : gtins) {
        const QString gtin = cell.trimmed();
        // A 14-character GTIN is searched without its first character, so "04601234567890" also
        // finds lines holding the 13-character "4601234567890".
        const QString key = gtin.size() == 14 ? gtin.mid(1) : gtin;
        // An empty cell would match every line.
        if (key.isEmpty())
            continue;
        for (const QString& line : lines) {
            if (!line.contains(key))
                continue;
            const qsizetype semicolon = line.indexOf(u';');
            QString value = semicolon < 0 ? QString() : line.mid(semicolon + 1);
            if (kind == ImportKind::Price) {
                const std::optional<double> v = priceValue(value);
                value = v ? formatPrice(*v) : QString();
            }
            value = value.trimmed();
            if (!value.isEmpty())
                out.insert(gtin, value);
            // The first matching line decides, even if its value is empty or not a valid price;
            // later matches are not tried.
            break;
        }
    }
    return out;
}

bool storeImported(const QString& storeFile, ImportKind kind, const QMap<QString, QString>& values,
                   const QString& vatRate, QString* error)
{
    if (storeFile.isEmpty() || values.isEmpty())
        return values.isEmpty();
    StoreEdit edit(storeFile);
    for (auto it = values.begin(); it != values.end(); ++it) {
        switch (kind) {
        case ImportKind::Price:
            edit.write(it.key(), GtinKeys::price, it.value());
            // The rate is written with every imported price, and a blank rate removes the stored
            // one.
            edit.write(it.key(), GtinKeys::sno, vatRate.trimmed());
            break;
        case ImportKind::Ean13:
            edit.write(it.key(), GtinKeys::ean, it.value());
            break;
        case ImportKind::OzonId:
            edit.write(it.key(), GtinKeys::OzonId, it.value());
            break;
        }
    }
    // A single commit covers all products, so a failure on one leaves the whole import unapplied.
    return edit.commit(error);
}

} // namespace OpisanieGtin
