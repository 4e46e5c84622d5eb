#pragma once
#include "catalogue/core/NkProfile.h"

#include <nlohmann/json.hpp>

// The profile reader's shared pieces: the bounded readers of one JSON value, which
// refuse a member of the wrong form by throwing `Refused` (the whole file is then
// refused), and one reader per top-level section of a profile file.
namespace NkProfile::reader {

using json = nlohmann::json;

struct Refused
{
    QString why;
};

[[noreturn]] void refuse(const QString& why);
QString text(const json& v, const char* what);
int integer(const json& v, const char* what, int min, int max);
bool boolean(const json& v, const char* what);
const json& array(const json& v, const char* what);
const json& object(const json& v, const char* what);
QStringList texts(const json& v, const char* what);
// [[a, b], ...]
QList<QPair<QString, QString>> pairs(const json& v, const char* what);
// {control: value, ...} in the file's order
QList<QPair<QString, QString>> assignments(const json& v, const char* what);
bool has(const json& o, const char* key);
// A member the file may leave out: read into `out` when present (refused when it is
// not of its kind), left as it is when absent.
void optional(const json& o, const char* key, QString& out);
void optional(const json& o, const char* key, bool& out);
void optional(const json& o, const char* key, int& out, int min, int max);

// One top-level member of a profile file and its reader, which puts what the member
// says into the profile.
struct Section
{
    const char* name;
    void (*read)(const json& v, Profile& p);
};
// Every section a profile file may hold, in the order they are read.
const QList<Section>& sections();

// the form: identity, table layouts, statuses, settings, sizes, lists, headings, texts, views
void readIdentity(const json& v, Profile& p);
void readLayouts(const json& v, Profile& p);
void readStatuses(const json& v, Profile& p);
void readCategories(const json& v, Profile& p);
void readSettings(const json& v, Profile& p);
void readMaxSheetColumns(const json& v, Profile& p);
void readRequests(const json& v, Profile& p);
void readSizes(const json& v, Profile& p);
void readFlags(const json& v, Profile& p);
void readSwitches(const json& v, Profile& p);
void readPages(const json& v, Profile& p);
void readTexts(const json& v, Profile& p);
void readViews(const json& v, Profile& p);
void readHttpNoAnswer(const json& v, Profile& p);
void readLists(const json& v, Profile& p);
void readHeadingLists(const json& v, Profile& p);
void readFallbackLists(const json& v, Profile& p);
void readDefaultHeading(const json& v, Profile& p);
void readHeadings(const json& v, Profile& p);
void readStartValues(const json& v, Profile& p);
void readSuggestLists(const json& v, Profile& p);

// the one-card editor: the composed name, the row written and loaded, the card check, a catalogue card loaded
void readNameParts(const json& v, Profile& p);
void readRow(const json& v, Profile& p);
void readLoad(const json& v, Profile& p);
void readCheck(const json& v, Profile& p);
void readCardLoad(const json& v, Profile& p);
void readCardKinds(const json& v, Profile& p);
void readHeadingPanels(const json& v, Profile& p);

// the exchanges: the feed documents, the table check, the attributes export, the table tools
void readFeed(const json& v, Profile& p);
void readMaps(const json& v, Profile& p);
void readTableCheck(const json& v, Profile& p);
void readRek(const json& v, Profile& p);
void readTools(const json& v, Profile& p);

// the main window's attribute fetch
void readFetch(const json& v, Profile& p);

} // namespace NkProfile::reader
