/*
 * Builds the requests that create and list the dispenser's unload tasks, turns the answers into
 * rows of text, and unpacks a task's archive into a folder. The functions share no state. Answers
 * pass through parse(), which turns malformed JSON into a null value, so the readers test for an
 * object before they look for fields. Unpack works in a staging folder and swaps it in as its last
 * step.
 */
#include "operator/UnloadTasks.h"

#include "platform/JsonText.h"
#include "platform/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace UnloadTasks {

namespace {

using platform::jsontext::text;

json parse(const QString& answer)
{
    try {
        return platform::jsontext::parseOrThrow(answer);
    } catch (const json::exception&) {
        return {};
    }
}

} // namespace

QByteArray CreateTaskBody(int kind, const QDate& start, const QDate& stop, const QString& gruppaId)
{
    // ordered_json keeps the keys in the order they are assigned; plain json would sort them by
    // name.
    ordered_json body;
    body["format"] = "CSV";
    // Kind 1 leaves start and stop unused; any other kind takes the violations branch.
    if (kind == 1) {
        body["taskTypeShortName"] = "REPORT";
        body["name"] = "Карточки товаров";
        body["reportId"] = "product-cards";
    } else {
        body["name"] = "VIOLATIONS";
        body["dataStartDate"] = start.toString(u"yyyy-MM-dd"_s).toStdString();
        body["dataEndDate"] = stop.toString(u"yyyy-MM-dd"_s).toStdString();
    }
    body["periodicity"] = "SINGLE";
    body["productGroupCode"] = gruppaId.toStdString();
    ordered_json params;
    if (kind == 1) {
        params["1134_IC_Product_good_mark"] = ordered_json::array({"да"});
        params["1135_IC_Product_good_turn"] = ordered_json::array({"да"});
        params["1136_IC_Product_group_all_ms"] = ordered_json::array({"23"});
        params["products"] = ordered_json::array({""});
    } else {
        params["violationCategory"] = ordered_json::array({1, 4, 5, 6, 7, 8, 9, 10});
        params["violationKind"] = ordered_json::array(
            {1, 2, 5, 12, 13, 3, 24, 25, 6, 7, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26});
    }
    // params travels as a string that holds JSON, not as a nested object, hence its own dump():
    // the inner quotes arrive escaped.
    body["params"] = params.dump();
    return QByteArray::fromStdString(body.dump());
}

QString TaskListPath(const QString& gruppaId)
{
    // Requests page 0 with size 100 and no later page. Percent-encoded text is ASCII, so
    // fromLatin1 loses nothing.
    return u"/api/v3/true-api/dispenser/results?page=0&size=100&pg="_s +
           QString::fromLatin1(QUrl::toPercentEncoding(gruppaId));
}

QStringList ReadCreatedTask(const QString& answer)
{
    const json doc = parse(answer);
    if (!doc.is_object())
        return {};
    QStringList row;
    // Key order is column order: "id" lands in column 1 of kCreatedTitles, since column 0 is left
    // untitled.
    for (const char* key : {"id", "name", "createDate", "currentStatus", "orgInn", "periodicity",
                            "productGroupCode", "timeoutSecs"})
        row << text(doc, key);
    return row;
}

QString ShowDate(const QString& value)
{
    const QString t = value.trimmed();
    // The last character read below is at index 15 (the minutes are 14 and 15), so at least 16 are
    // needed. The pieces are only rearranged, with no time zone conversion.
    if (t.size() <= 15)
        return t;
    return t.mid(8, 2) + u'.' + t.mid(5, 2) + u'.' + t.left(4) + u"  "_s + t.mid(11, 2) + u':' + t.mid(14, 2);
}

std::vector<QStringList> ReadTaskList(const QString& answer, bool all)
{
    std::vector<QStringList> rows;
    const json doc = parse(answer);
    const auto list = doc.is_object() ? doc.find("list") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array())
        return rows;
    for (const json& e : *list) {
        const QString available = text(e, "available");
        if (!all && available != u"AVAILABLE"_s)
            continue;
        rows.push_back({text(e, "id"), available, text(e, "archiveSize"), text(e, "taskId"),
                        ShowDate(text(e, "generationStartDate")), ShowDate(text(e, "fileDeleteDate")),
                        text(e, "errorMessage")});
    }
    return rows;
}

QString ErrorMessage(const QString& answer)
{
    const json doc = parse(answer);
    // An answer that is not a JSON object, such as plain text, is returned whole.
    return doc.is_object() ? text(doc, "error_message") : answer;
}

bool ValidTaskId(const QString& id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    // isLetterOrNumber() alone would accept Cyrillic and other scripts; the limit of 128 keeps
    // ASCII.
    for (const QChar c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            return false;
    return true;
}

QString Unpack(const QString& zipPath, const QString& folder, const UnpackLimits& limits)
{
    platform::ZipReader zip(zipPath);
    if (!zip.isOpen())
        return u"Архив не открывается: "_s + zipPath;
    // With the default limits a 100 KB archive may unpack to 64 MB (the free floor), a 1 MB one to
    // 200 MB, and a 30 MB one to 4 GB, because maxTotal caps the 6000 MB.
    const qint64 allowed =
        std::min(limits.maxTotal, std::max(limits.free, QFileInfo(zipPath).size() * limits.maxRatio));
    const QString finalPath = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath has dropped any trailing slash, so the suffix makes a sibling of the folder, not a
    // child inside it.
    const QString stagingPath = finalPath + u".unpacking"_s;
    QDir staging(stagingPath);
    staging.removeRecursively();
    if (!QDir().mkpath(stagingPath))
        return u"Не удалось записать "_s + stagingPath;
    auto fail = [&](const QString& why) {
        staging.removeRecursively();
        return why;
    };
    const QString rootPath = QDir::cleanPath(staging.absolutePath());
    QStringList refused;
    qint64 total = 0;
    for (const QString& name : zip.entryNames()) {
        const QString target = QDir::cleanPath(staging.absoluteFilePath(name));
        // The added slash matters: without it a sibling whose name merely begins with the staging
        // folder's name would count as inside.
        const bool inside = target.startsWith(rootPath + u'/');
        if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'\\') || name.contains(u':') ||
            name.split(QRegularExpression(u"[/\\\\]"_s)).contains(u".."_s) || !inside) {
            // Refused names are collected so that the error after the loop lists them all; a
            // single one fails the whole archive.
            refused << name;
            continue;
        }
        if (name.endsWith(u'/')) {
            QDir().mkpath(target);
            continue;
        }
        // An archive may hold a file without an entry for its folder.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(u"Не удалось записать "_s + target);
        qint64 written = 0;
        const bool copied = zip.copyEntry(name, out, allowed - total, &written);
        total += written;
        // written is added to total even after a failed copy, so a used-up allowance can be told
        // from a damaged entry.
        if (!copied && total >= allowed)
            return fail(u"Архив распаковывается больше чем в %1 МБ и не распакован: "_s.arg(allowed >> 20) +
                        zipPath);
        if (!copied)
            return fail(u"Архив повреждён или не записан: "_s + name);
    }
    if (!refused.isEmpty())
        return fail(u"Записи архива вне папки выгрузки не распакованы: "_s + refused.join(u", "_s));
    // The task's folder holds only this archive's entries: the staging folder takes its place.
    QDir(finalPath).removeRecursively();
    // QDir::rename does not replace an existing folder, so the old one has to be removed first.
    if (!QDir().rename(stagingPath, finalPath))
        return fail(u"Не удалось записать "_s + finalPath);
    return {};
}

} // namespace UnloadTasks
