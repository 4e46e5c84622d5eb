/*
 * Chooses names for code files, downloads the codes of a sub-order and stores them on disk.
 * SaveCodesFile settles a free name of permitted length, and GetCodesSuz takes a folder and name,
 * fetches the codes, checks them and writes them, with the default name as second choice.
 * ReadBlocks interprets the answer for a repeated download, and SaveMergedCopy reads saved files
 * back into one. No state is kept between calls. Folder and name are joined as plain text, so the
 * folder must already end with a separator.
 */
#include "orders/CodeDownload.h"

#include "common/Hosts.h"
#include "common/SuzUnit.h"
#include "orders/KodFile.h"
#include "platform/AtomicFile.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace CodeDownload {

namespace {

const QString kSaved = u"КМ успешно сохранены в файл "_s;

// A cell holding only spaces counts as filled here, unlike in isBlank. The milk rule and the
// attribute test in GroupFileName use this stricter form.
bool isEmpty(const QString& cell)
{
    return cell.isEmpty();
}

bool isBlank(const QString& cell)
{
    return cell.trimmed().isEmpty();
}

// The parts of a renamed file joined by ", ", then the GTIN and the count.
QString withGtin(const QString& text, const QString& gtin, const QString& count)
{
    return text + u"_gtin_"_s + SafePart(gtin) + u"_"_s + SafePart(count) + u" шт.csv"_s;
}

// Applies the naming rule of the product group to one grid row. Milk is decided first, then groups
// that are always renamed or renamed only with the switch on; all others keep the default name.
QString rowName(const platform::StringGrid& g, int row, const QString& group, const NameParts& parts,
                const QString& defaultName)
{
    static const QStringList always = {u"grocery"_s, u"nabeer"_s, u"sweets"_s, u"softdrinks"_s};
    static const QStringList chosen = {u"lp"_s,        u"furslp"_s, u"shoes"_s, u"chemistry"_s,
                                       u"perfumery"_s, u"toys"_s,   u"radio"_s, u"gadgets"_s};
    const QString name = g.Cells(12, row), attr1 = g.Cells(14, row), attr2 = g.Cells(15, row),
                  kind = g.Cells(16, row);
    const QString gtin = g.Cells(3, row), count = g.Cells(4, row);

    if (group == u"milk"_s) {
        if (!parts.rename)
            return defaultName;
        // The parts follow the order count, column 15, column 16, column 14, column 12. For
        // example 10, "1л", "3", "ПЭТ" and "Молоко" give "10шт_1л_3%_ПЭТ_Молоко.csv". The GTIN is
        // not included, so different rows can get equal names, which UniqueName later tells apart.
        QString out = SafePart(count) + u"шт"_s;
        if (!isEmpty(attr2))
            out += u"_"_s + SafePart(attr2);
        if (!isEmpty(kind))
            out += u"_"_s + SafePart(kind) + u"%"_s;
        if (!isEmpty(attr1))
            out += u"_"_s + SafePart(attr1);
        if (!isEmpty(name))
            out += u"_"_s + SafePart(name);
        return out + u".csv"_s;
    }
    const bool isAlways = always.contains(group);
    if (!isAlways && !(chosen.contains(group) && parts.rename))
        return defaultName;

    // "Набор ИМ" counts as a set only for radio and gadgets. A set is named by column 12 alone, so
    // this test must come before the rules that add attributes or look at the ticked parts.
    const bool setRow =
        kind == u"Набор"_s || ((group == u"radio"_s || group == u"gadgets"_s) && kind == u"Набор ИМ"_s);
    if (setRow)
        return isBlank(name) ? defaultName : withGtin(SafePart(name), gtin, count);
    // Blank attributes are skipped together with their comma: "Сок", "яблоко" and a blank column
    // 15 with count 5 give "Сок, яблоко_gtin_<GTIN>_5 шт.csv".
    if (isAlways) {
        if (isBlank(name))
            return defaultName;
        QString out = SafePart(name);
        if (!isBlank(attr1))
            out += u", "_s + SafePart(attr1);
        if (!isBlank(attr2))
            out += u", "_s + SafePart(attr2);
        return withGtin(out, gtin, count);
    }
    QString out;
    // The comma is added only once something is in the name, so the first ticked part has none
    // before it whichever column it comes from. With nothing ticked the name starts at "_gtin_".
    const auto add = [&out](bool on, const QString& part) {
        if (!on)
            return;
        out = out.isEmpty() ? SafePart(part) : out + u", "_s + SafePart(part);
    };
    add(parts.col12, name);
    add(parts.col14, attr1);
    add(parts.col15, attr2);
    return withGtin(out, gtin, count);
}

// Code 0 stands for no answer, and the body is then empty.
struct Exchange
{
    int code = 0;
    QByteArray body;
};

// Only the token is taken from the session here; the caller must put omsId into the query itself.
Exchange get(const Session& s, const QString& pathAndQuery)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.Headers << u"clientToken: "_s + s.clientToken;
    http.HTTPMethod(u"GET"_s, Hosts::OrderStation() + pathAndQuery);
    Exchange e;
    e.code = http.ResultCode;
    if (e.code != 0)
        e.body = std::move(http.ResponseBody);
    return e;
}

// Saves the lines to folder + name when the name keeps the file inside the folder.
bool saveInside(const QString& folder, const QString& name, const QStringList& lines)
{
    return InsideFolder(name) && KodFile::Save(folder + name, lines);
}

} // namespace

QString SafePart(const QString& text)
{
    QString out = SUZ_Unit::CorrektFileName(text);
    // One pass is not enough: "..." becomes ".." and needs a second pass to become ".". Each pass
    // shortens the text, so the loop ends.
    while (out.contains(u".."_s))
        out.replace(u".."_s, u"."_s);
    return out;
}

// This name also serves as a key: GroupFileName rebuilds it for each row to find the one meant, so
// its format must be changed here and not at a caller.
QString DefaultName(const QString& orderId, const QString& gtin, const QString& count)
{
    return u"order_"_s + SafePart(orderId) + u"_gtin_"_s + SafePart(gtin) + u"_quantity_"_s +
           SafePart(count) + u".csv"_s;
}

// The suffix keeps it apart from the first download: quantity 5 ends in "_quantity_5duble.csv"
// instead of "_quantity_5.csv".
QString RepeatName(const QString& orderId, const QString& gtin, const QString& ordered)
{
    return u"order_"_s + SafePart(orderId) + u"_gtin_"_s + SafePart(gtin) + u"_quantity_"_s +
           SafePart(ordered) + u"duble.csv"_s;
}

QString GroupFileName(const platform::StringGrid& g, const QString& group, const NameParts& parts,
                      const QString& defaultName)
{
    // Row 0 is skipped, and the first matching row decides. The match uses the count in column 9,
    // while a renamed file shows the count from column 4, so defaultName must be built from column
    // 9.
    for (int row = 1; row < g.RowCount(); ++row) {
        if (DefaultName(g.Cells(1, row), g.Cells(3, row), g.Cells(9, row)) != defaultName)
            continue;
        if (isEmpty(g.Cells(14, row)) && isEmpty(g.Cells(15, row)) && isEmpty(g.Cells(16, row)) &&
            isEmpty(g.Cells(12, row)))
            return defaultName;
        return rowName(g, row, group, parts, defaultName);
    }
    return defaultName;
}

QString SaveCodesFile(const platform::StringGrid& grid, const QString& group, const NameParts& parts,
                      const QString& folder, const QString& defaultName, const QString& chosenName,
                      QString* tooLong)
{
    QString name = GroupFileName(grid, group, parts, defaultName);
    if (!chosenName.isEmpty())
        name = chosenName;
    // Uniqueness comes before the length test because the suffix adds characters: a path of 257
    // fits, but with "(1)" it has 260 and exceeds kMaxPath.
    name = UniqueName(folder, name);
    if (PathTooLong(folder, name)) {
        if (tooLong)
            *tooLong = LongPathMessage(folder, name);
        return {};
    }
    return name;
}

QString UniqueName(const QString& folder, const QString& name)
{
    if (!QFileInfo::exists(folder + name))
        return name;
    // Four characters are cut on the assumption that the name ends in ".csv", so "a.csv" becomes
    // "a(1).csv", then "a(2).csv".
    const QString stem = name.left(name.size() - 4);
    for (int n = 1;; ++n) {
        const QString candidate = stem + u"("_s + QString::number(n) + u").csv"_s;
        if (!QFileInfo::exists(folder + candidate))
            return candidate;
    }
}

bool PathTooLong(const QString& folder, const QString& name)
{
    // A length of exactly kMaxPath still passes.
    return folder.size() + name.size() > kMaxPath;
}

QString LongPathMessage(const QString& folder, const QString& name)
{
    return u"Вы выбрали слишком длинный путь для сохранения заказов\r\n"
           u"Сократите длину наименования папок по пути сохранения\r\n\r\n"_s +
           folder + u"\r\n"_s + name;
}

bool InsideFolder(const QString& name)
{
    // Two dots are refused even in the middle, as in "a..b.csv"; SafePart collapses them
    // beforehand so that generated names pass.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u".."_s) &&
           name != u"."_s;
}

QStringList CodeLines(const QByteArray& answer)
{
    const json doc = platform::jsontext::parseOrDiscarded(answer);
    // The reference can point into doc, so doc has to live as long as codes is used.
    const json& codes = platform::jsontext::member(doc, "codes");
    QStringList lines;
    if (!codes.is_array())
        return lines;
    lines.reserve(qsizetype(codes.size()));
    for (const json& e : codes)
        lines << KodFile::CodeLine(platform::jsontext::text(e));
    return lines;
}

// Result::saved() recognises a failure by the "Error: " prefix, so the prefix must stay exactly as
// it is. Errors "A" and "B" give "Error: A", CR LF, "B", the last line break being trimmed.
QString ErrorResult(const QString& answer)
{
    QString out;
    if (const auto doc = platform::jsontext::parse(answer)) {
        const json& list = platform::jsontext::member(*doc, "globalErrors");
        if (list.is_array())
            for (const json& e : list)
                out += platform::jsontext::text(e, "error") + u"\r\n"_s;
    }
    out = out.trimmed();
    return u"Error: "_s + (out.isEmpty() ? answer : out);
}

QString RawCopyName(const QString& orderId, const QString& gtin, const QString& quantity,
                    const QDateTime& now)
{
    // In Qt's format MM is the month and mm the minute, so the case matters. Two downloads of the
    // same sub-order and quantity within one minute get the same name.
    return u"order_"_s + SafePart(orderId) + u"_gtin_"_s + SafePart(gtin) + u"_quantity_"_s +
           SafePart(quantity) + u"_"_s + now.toString(u"ddMMyy_hhmm"_s) + u".txt"_s;
}

Result GetCodesSuz(const Session& session, const QString& orderId, const QString& gtin,
                   const QString& quantity, const QString& folder, const QString& fileName,
                   const QDateTime& now)
{
    Result r;
    QElapsedTimer timer;
    timer.start();
    const Exchange e =
        get(session, u"/api/v3/codes?orderId="_s + orderId + u"&gtin="_s + gtin + u"&quantity="_s + quantity +
                         u"&lastBlockId=0&omsId="_s + session.omsId);
    // restart() returns the time so far and begins the next phase, so the measured phases do not
    // overlap.
    r.requestMs = timer.restart();
    // Without an exchange both result and lbErr stay empty, so the caller has to recognise this
    // case by code 0.
    if (e.code == 0)
        return r;
    r.code = e.code;
    if (e.code != 200) {
        r.result = ErrorResult(QString::fromUtf8(e.body));
        return r;
    }
    // The answer is stored before it is parsed, so the received codes remain on disk if a later
    // check or write fails.
    const QString raw = platform::homePath(RawCopyName(orderId, gtin, quantity, now));
    // A failed raw copy does not stop the download; the flag only decides whether there is a copy
    // to remove later.
    const bool rawKept = platform::writeFileAtomically(raw, e.body);
    r.writeMs = timer.restart();
    r.lines = CodeLines(e.body);
    r.parseMs = timer.restart();
    // The time of the writes below, whichever way they go.
    const auto written = qScopeGuard([&] { r.writeMs += timer.elapsed(); });
    if (r.lines.isEmpty()) {
        r.result = u"Error: СУЗ вернул пустой ответ"_s;
        return r;
    }
    // One bad code rejects the whole sub-order: nothing is written to the target folder, and the
    // raw copy stays.
    if (const QString bad = KodFile::BadCode(r.lines); !bad.isEmpty()) {
        r.lbErr = KodFile::BadCodeMessage(bad);
        r.result = u"Error: "_s + r.lbErr;
        return r;
    }
    if (saveInside(folder, fileName, r.lines)) {
        r.result = folder + fileName;
        r.lbErr = kSaved + r.result;
        if (rawKept)
            QFile::remove(raw);
        return r;
    }
    // Reached when the requested name is not a plain file name or the write failed. The raw copy
    // is kept on this path even if the second save succeeds.
    const QString fallback = DefaultName(orderId, gtin, quantity);
    if (saveInside(folder, fallback, r.lines)) {
        r.result = folder + fallback;
        r.lbErr = kSaved + r.result;
        return r;
    }
    r.lbErr = u"При сохранении заказов произошла ошибка, попробуйте скачать повторно"_s;
    r.result = u"Error: Не удалось сохранить подзаказ, скачайте его повторно"_s;
    return r;
}

QString SaveMergedCopy(const QStringList& setFiles, const QStringList& ordinaryFiles, const QString& inn,
                       const QDateTime& now)
{
    QStringList lines;
    for (const QStringList* list : {&setFiles, &ordinaryFiles})
        for (const QString& file : *list)
            lines += KodFile::Read(file);
    const QString logs = platform::homePath(u"Logs"_s);
    // The result of mkpath needs no check: if the folder cannot be created, the save below fails
    // and the caller gets an empty path.
    QDir().mkpath(logs);
    // The time is written with dots because Windows does not allow colons in file names; single
    // dots also pass InsideFolder.
    const QString name =
        u"AllCode_"_s + SafePart(inn) + u"_"_s + now.toString(u"dd.MM.yyyy_hh.mm.ss"_s) + u".txt"_s;
    const QString path = logs + u"/"_s + name;
    return InsideFolder(name) && KodFile::Save(path, lines) ? path : QString();
}

QString FirstGlobalError(const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return {};
    const json& list = platform::jsontext::member(*doc, "globalErrors");
    // The first element itself is turned into text, whereas ErrorResult reads the "error" member
    // of each element.
    return list.is_array() && !list.empty() ? platform::jsontext::text(list.front()) : QString();
}

// Exactly one of ids and message is filled on return, so a caller can test either. Failures are
// told apart in order: no exchange, HTTP error, the bare answer without blocks, then an answer
// that yields no ids.
Blocks ReadBlocks(int code, const QString& answer, const QString& omsId, const QString& gtin,
                  const QString& orderId)
{
    Blocks b;
    if (code == 0) {
        b.message = u"Станция управления заказами не доступна или отсутствует интернет"_s;
        return b;
    }
    if (code != 200) {
        b.message =
            u"Ошибка получения кодов ("_s + QString::number(code) + u") "_s + FirstGlobalError(answer);
        return b;
    }
    // A sub-order without blocks is answered with nothing but its own three ids.
    const QString plain =
        u"{\"omsId\":\""_s + omsId + u"\",\"gtin\":\""_s + gtin + u"\",\"orderId\":\""_s + orderId + u"\"}"_s;
    // The comparison is exact text, so different spacing or member order does not match; such an
    // answer is parsed below and ends with the general message about an empty answer.
    if (answer == plain) {
        b.message = u"Скачать повторно КМ из этого заказа невозможно"_s;
        return b;
    }
    if (const auto doc = platform::jsontext::parse(answer)) {
        const json& blocks = platform::jsontext::member(*doc, "blocks");
        if (blocks.is_array())
            for (const json& e : blocks)
                b.ids << platform::jsontext::text(e, "blockId");
    }
    if (b.ids.isEmpty())
        b.message = u"Пришел пустой ответ от СУЗ. Попробуйте снова"_s;
    return b;
}

void FillCodeGrid(platform::StringGrid& grid, const QStringList& lines)
{
    grid.beginUpdate();
    grid.setColCount(3);
    // The grid is sized before cells are written, and an empty list leaves it with a row count of
    // 0.
    grid.setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString& line = lines[i];
        grid.setCells(0, i, QString::number(i + 1));
        grid.setCells(1, i, KodFile::CodePart(line));
        grid.setCells(2, i, KodFile::TailPart(line));
    }
    grid.endUpdate();
}

} // namespace CodeDownload
