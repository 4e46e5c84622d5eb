/*
 * Turns profile JSON into a Profile and answers look-ups on it. Both public readers end in
 * readLayer, which checks the size and nesting, parses, applies a named base and then hands the
 * root's members to the section readers. Failures travel as exceptions up to read, which works on
 * a copy and so commits a whole file or nothing. The kit's messages and the country list go
 * through the same readers once, on first use, and are then kept for the program's run.
 */
#include "catalogue/core/NkProfile.h"
#include "catalogue/core/NkProfileReader.h"

#include "platform/JsonText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using json = nlohmann::json;
using NkProfile::reader::Refused;

// Stands outside the namespace because Q_INIT_RESOURCE declares its initialiser function where it
// is expanded, and inside NkProfile that name would not link.
static void registerCatalogueCoreResources()
{
    Q_INIT_RESOURCE(catalogue_core);
}

namespace NkProfile {

// An unknown name gives the shared empty list, so the reference returned is valid either way; one
// to a real list lasts only while `lists` is unchanged.
const QStringList& Profile::list(const QString& name) const
{
    static const QStringList none;
    const auto it = lists.constFind(name);
    return it == lists.constEnd() ? none : it.value();
}

const Heading* Profile::heading(const QString& code) const
{
    // Headings that group several codes have an empty code, so an empty argument must not match
    // them.
    for (const Heading& h : headings)
        if (h.code == code && !code.isEmpty())
            return &h;
    return nullptr;
}

// An item beginning "6109" finds the heading of code "6109", whatever follows; the first match in
// the profile's order wins.
const Heading* Profile::headingOfItem(const QString& item) const
{
    const QString code = item.left(4);
    for (const Heading& h : headings)
        if (h.code.isEmpty() ? h.text == item : h.code == code)
            return &h;
    return nullptr;
}

// An unknown name gives a default Request: a timeout of 300 and "utf8".
Request Profile::request(const QString& name) const
{
    return requests.value(name);
}

const CardKind* Profile::cardKind(const QString& name) const
{
    for (const CardKind& k : cardKinds)
        if (k.name == name)
            return &k;
    return nullptr;
}

const AttrLoad* Profile::loadRule(const QString& attrId) const
{
    for (const AttrLoad& how : cardLoad)
        if (how.id == attrId)
            return &how;
    return nullptr;
}

QString Profile::text(const QString& name) const
{
    // Presence decides, not content: a profile's own empty text still hides the kit's.
    const auto own = texts.constFind(name);
    if (own != texts.constEnd())
        return own.value();
    const auto kit = kitTexts().constFind(name);
    if (kit != kitTexts().constEnd())
        return kit.value();
    // A message the kit does not know is a fault of the program; the user still reads
    // Russian, never the message's name.
    qWarning("card form message without a text: %s", qPrintable(name));
    return u"Внутренняя ошибка программы: сообщение не найдено"_s;
}

namespace {

// One file's members over `next`. A file may name a base, a file of the kit's own
// resources shared by several groups (the clothing waves' layouts and statuses),
// whose members are read first and its own over them; a base names no further base.
void readLayer(const QByteArray& bytes, Profile& next, bool baseAllowed)
{
    if (bytes.size() > kMaxFileBytes)
        reader::refuse(u"файл профиля больше допустимого"_s);
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    if (!platform::jsontext::nestsWithin(view, kMaxDepth))
        reader::refuse(u"файл профиля вложен глубже допустимого"_s);
    const json root = platform::jsontext::parseOrDiscarded(bytes);
    if (root.is_discarded())
        reader::refuse(u"файл профиля не JSON"_s);
    reader::object(root, "profile");
    if (reader::has(root, "base")) {
        // Without slashes or dots the name can't lead out of the resource folder.
        static const QRegularExpression plain(u"^[a-z0-9]{1,32}$"_s);
        const QString name = reader::text(root["base"], "base");
        if (!baseAllowed || !plain.match(name).hasMatch())
            reader::refuse(u"base: неизвестная основа профиля"_s);
        registerCatalogueCoreResources();
        QFile f(u":/catalogue/core/"_s + name + u".json"_s);
        if (!f.open(QIODevice::ReadOnly))
            reader::refuse(u"base: неизвестная основа профиля"_s);
        // Passing false makes a base that names a base refused, so the recursion ends after one
        // step.
        readLayer(f.read(kMaxFileBytes + 1), next, false);
    }
    // Runs after the base, in the order of the section table rather than of the file.
    for (const reader::Section& s : reader::sections())
        if (reader::has(root, s.name))
            s.read(root[s.name], next);
}

} // namespace

bool read(const QByteArray& bytes, Profile& profile, QString* error)
{
    // A section may throw after others have been applied; the copy keeps such a half-read state
    // from the caller.
    Profile next = profile;
    try {
        readLayer(bytes, next, true);
    } catch (const Refused& r) {
        if (error)
            *error = r.why;
        return false;
    } catch (const json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    profile = std::move(next);
    return true;
}

// Each file is committed on its own: when the third fails, the first two stay in `profile`.
bool readFiles(const QStringList& paths, Profile& profile, QString* error)
{
    static const bool registered = (registerCatalogueCoreResources(), true);
    Q_UNUSED(registered);
    for (const QString& path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = u"%1: файл не открывается"_s.arg(QFileInfo(path).fileName());
            return false;
        }
        // One byte more than the bound tells a file that is too large.
        const QByteArray bytes = f.read(kMaxFileBytes + 1);
        QString why;
        if (!read(bytes, profile, &why)) {
            if (error)
                *error = QFileInfo(path).fileName() + u": "_s + why;
            return false;
        }
    }
    return true;
}

// If the resource can't be read the hash stays empty, and Profile::text falls through to its fixed
// fallback.
const QHash<QString, QString>& kitTexts()
{
    static const QHash<QString, QString> texts = [] {
        Profile p;
        QString error;
        if (!readFiles({u":/catalogue/core/texts.json"_s}, p, &error))
            qWarning("card form messages unreadable: %s", qPrintable(error));
        return p.texts;
    }();
    return texts;
}

const QStringList& countries()
{
    static const QStringList list = [] {
        Profile p;
        QString error;
        if (!readFiles({u":/catalogue/core/countries.json"_s}, p, &error))
            qWarning("country list unreadable: %s", qPrintable(error));
        // The lambda returns by value, so the list is copied before `p` is destroyed.
        return p.list(u"countries"_s);
    }();
    return list;
}

} // namespace NkProfile
