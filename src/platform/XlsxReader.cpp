#include "platform/DisplayText.h"
#include "platform/Guarded.h"
#include "platform/Parallel.h"
#include "platform/UserWait.h"
#include "platform/Xlsx.h"
#include "platform/XlsxChunks.h"
#include "platform/XmlScan.h"
#include "platform/ZipReader.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>

namespace platform {

namespace {

// A reader over bytes in memory. It reads them through a device: fed a byte array
// directly, QXmlStreamReader (Qt 6.4) is three times slower on large sheets.
class XmlBytes
{
public:
    explicit XmlBytes(const QByteArray& bytes) : m_bytes(bytes), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&m_buffer);
    }
    XmlBytes(const XmlBytes&) = delete;
    XmlBytes& operator=(const XmlBytes&) = delete;

    QXmlStreamReader reader;

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
};

const QString kStoppedWhy = QStringLiteral("чтение прервано");

// Why a part's XML cannot be read: where it breaks and how, in the reader's own words
// (the XML reader's messages are English).
QString damagedWhy(const QXmlStreamReader& xml)
{
    QString how;
    switch (xml.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        how = QStringLiteral("текст части обрывается, не закрыв её элементов");
        break;
    case QXmlStreamReader::UnexpectedElementError:
        how = QStringLiteral("элемент стоит не на своём месте");
        break;
    default:
        how = QStringLiteral("текст части не является правильной разметкой XML");
        break;
    }
    return QStringLiteral("разметка повреждена (строка %1, позиция %2): %3")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber())
        .arg(how);
}

// The "_xHHHH_" escapes of the format, one level: "_x001D_" is the group
// separator, "_x005F_x001D_" the text "_x001D_".
QString decodeEscapes(const QString& text)
{
    const int first = text.indexOf(QLatin1String("_x"));
    if (first < 0)
        return text;
    auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    QString out;
    out.reserve(text.size());
    out += QStringView(text).left(first);
    int i = first;
    while (i < text.size()) {
        if (i + 6 < text.size() && text[i] == u'_' && text[i + 1] == u'x' && isHex(text[i + 2]) &&
            isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == u'_') {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Counts the chunks of a sheet read so far, for the progress a window shows.
struct ChunkCount
{
    std::atomic<int> done{0};
    std::atomic<int> total{0};
};

// What a read shares with the window that waits for it: the stop, and how far it got.
struct ReadControl
{
    std::atomic<bool> stop{false};
    std::atomic<qint64> unpacked{0}; // bytes of the parts unpacked so far
    ChunkCount chunks;               // of the sheet being read
    // Of the sheet read as it unpacks: the size its part states, and how much of it is read.
    std::atomic<qint64> sheetBytes{0};
    std::atomic<qint64> sheetDone{0};
};

// A part unpacks to at most this many bytes for each byte it takes packed, once it is
// past kFreeBytes: spreadsheet XML packs some ten to twenty to one, and a part that
// unpacks far beyond its file is refused while it unpacks, at its first megabytes.
constexpr qint64 kMaxPackRatio = 100;
constexpr qint64 kFreeBytes = qint64(16) << 20;

// The zip package of a workbook, read through the system's minizip (the library the
// xlsx writer packs with, so one zip implementation serves both directions).
class Package
{
public:
    Package(const QString& path, ReadControl& control) : m_zip(path), m_control(control) {}

    bool isOpen() const { return m_zip.isOpen(); }

    // A part of the package by its name (case-insensitive, as part names are);
    // empty, with found false, when there is none or it cannot be unpacked. A part
    // that is damaged, too large or stopped is kept as the package's fault.
    QByteArray part(const QString& name, bool* found = nullptr)
    {
        ZipReader::Bounds bounds;
        bounds.maxRatio = kMaxPackRatio;
        bounds.ratioFree = kFreeBytes;
        const qint64 before = m_control.unpacked;
        bounds.progress = [this, before](qint64 unpacked) {
            m_control.unpacked = before + unpacked;
            return !m_control.stop.load(std::memory_order_relaxed);
        };
        ZipReader::Unpacked how = ZipReader::Unpacked::Missing;
        QByteArray bytes = m_zip.entry(name, bounds, how, false);
        if (found)
            *found = how == ZipReader::Unpacked::Whole;
        note(how, name);
        return bytes;
    }
    // A sheet's part handed to `take` block by block as it unpacks (`take` answers false
    // to end it there); false when there is none, or it is damaged, too large or stopped
    // by the user, which is kept as the package's fault.
    // The progress counts it against the size it states.
    bool stream(const QString& name, const std::function<bool(QByteArrayView)>& take, bool* found = nullptr)
    {
        m_control.sheetBytes = std::max<qint64>(0, m_zip.statedSize(name, false));
        m_control.sheetDone = 0;
        ZipReader::Bounds bounds;
        bounds.maxRatio = kMaxPackRatio;
        bounds.ratioFree = kFreeBytes;
        const qint64 before = m_control.unpacked;
        bounds.progress = [this, before](qint64 unpacked) {
            m_control.unpacked = before + unpacked;
            m_control.sheetDone = unpacked;
            return !m_control.stop.load(std::memory_order_relaxed);
        };
        bool ended = false;
        bounds.take = [&](QByteArrayView block) {
            ended = !take(block);
            return !ended;
        };
        ZipReader::Unpacked how = ZipReader::Unpacked::Missing;
        m_zip.entry(name, bounds, how, false);
        if (found)
            *found = how != ZipReader::Unpacked::Missing;
        if (ended)
            return true;
        note(how, name);
        return how == ZipReader::Unpacked::Whole;
    }
    // Why a part could not be taken; empty while every part was.
    const QString& fault() const { return m_fault; }

    struct Relation
    {
        QString type;
        QString target; // part name, resolved
    };
    // The relations of a part, by their ids.
    QHash<QString, Relation> relations(const QString& partName)
    {
        const int slash = partName.lastIndexOf(u'/');
        const QString dir = slash < 0 ? QString() : partName.left(slash + 1);
        const QString relsName =
            dir + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
        QHash<QString, Relation> out;
        XmlBytes source(part(relsName));
        QXmlStreamReader& xml = source.reader;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement ||
                xml.name() != QLatin1String("Relationship"))
                continue;
            const auto a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            QString target = a.value(QLatin1String("Target")).toString();
            target = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(dir + target);
            out.insert(a.value(QLatin1String("Id")).toString(),
                       Relation{a.value(QLatin1String("Type")).toString(), target});
        }
        return out;
    }

private:
    void note(ZipReader::Unpacked how, const QString& name)
    {
        if (!m_fault.isEmpty())
            return;
        if (how == ZipReader::Unpacked::TooLarge)
            m_fault =
                QStringLiteral("часть %1 распаковывается в объём, недопустимый для файла такого размера")
                    .arg(name);
        else if (how == ZipReader::Unpacked::Damaged)
            m_fault = QStringLiteral("часть %1 повреждена").arg(name);
        else if (how == ZipReader::Unpacked::Stopped)
            m_fault = kStoppedWhy;
    }

    ZipReader m_zip;
    ReadControl& m_control;
    QString m_fault;
};

// Shared strings: the concatenated <t> texts of each <si>, phonetic runs left out.
// `why` says where the XML breaks when it does.
QStringList readSharedRun(const QByteArray& bytes, QString* why, const std::atomic<bool>* stop = nullptr)
{
    QStringList out;
    XmlBytes source(bytes);
    QXmlStreamReader& xml = source.reader;
    QString current;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("si"))
                current.clear();
            else if (name == QLatin1String("rPh"))
                ++phonetic;
            else if (name == QLatin1String("t") && phonetic == 0)
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == QLatin1String("si")) {
                out.append(decodeEscapes(current));
                if (stop && stop->load(std::memory_order_relaxed)) {
                    if (why)
                        *why = kStoppedWhy;
                    return {};
                }
            } else if (name == QLatin1String("rPh")) {
                --phonetic;
            }
        }
    }
    if (why)
        *why = xml.hasError() ? damagedWhy(xml) : QString();
    return out;
}

bool isDateFormatCode(const QString& code)
{
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i; // the next character is literal or a fill
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0)
            plain += c.toLower();
    }
    for (QChar c : plain) {
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// The cell format indices (the "s" of a cell) whose number format shows a date.
QSet<int> readDateStyles(const QByteArray& bytes)
{
    QSet<int> customDates;
    QList<int> xfFormats;
    XmlBytes source(bytes);
    QXmlStreamReader& xml = source.reader;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                const auto a = xml.attributes();
                if (isDateFormatCode(a.value(QLatin1String("formatCode")).toString()))
                    customDates.insert(a.value(QLatin1String("numFmtId")).toInt());
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                xfFormats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    QSet<int> out;
    for (int i = 0; i < xfFormats.size(); ++i) {
        if (isBuiltInDateFormat(xfFormats[i]) || customDates.contains(xfFormats[i]))
            out.insert(i);
    }
    return out;
}

QString dateText(double serial, bool date1904)
{
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    qint64 seconds = qint64(std::llround((serial - days) * 86400.0));
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (days < 1 && !date1904)
        return time.toString(QStringLiteral("hh:mm:ss"));
    const QString date = base.addDays(qint64(days)).toString(QStringLiteral("dd.MM.yyyy"));
    return seconds == 0 ? date : date + u' ' + time.toString(QStringLiteral("hh:mm:ss"));
}

// A number as stored, or without an exponent when it was stored with one.
QString numberText(const QString& stored)
{
    if (!stored.contains(u'E', Qt::CaseInsensitive))
        return stored;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok)
        return stored;
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// A cell reference as the file gives it.
enum class Reference
{
    Missing,
    Valid,
    Beyond
};

// "BC12" -> column 54, row 11 (both from 0). A reference that is not letters then
// digits counts as missing (the cell then follows the one before it); one past
// Excel's limits (1,048,576 rows, 16,384 columns, "XFD") is Beyond.
Reference parseReference(QStringView ref, int& col, int& row)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t u = ref[i].toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return Reference::Missing;
        if (c <= XlsxSheet::kMaxColumns) // past the limit it only has to stay past it
            c = c * 26 + (u - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return Reference::Missing;
    qint64 r = 0;
    for (qsizetype j = i; j < ref.size(); ++j) {
        if (ref[j] < u'0' || ref[j] > u'9')
            return Reference::Missing;
        if (r <= XlsxSheet::kMaxRows)
            r = r * 10 + (ref[j].unicode() - u'0');
    }
    if (r == 0)
        return Reference::Missing;
    if (c > XlsxSheet::kMaxColumns || r > XlsxSheet::kMaxRows)
        return Reference::Beyond;
    col = int(c - 1);
    row = int(r - 1);
    return Reference::Valid;
}

// A row number ("r" of a row): from 1, at most Excel's row limit; 0 when it is no number.
qint64 rowNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 12)
        return text.isEmpty() ? 0 : XlsxSheet::kMaxRows + 1;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

struct SheetContext
{
    const QStringList& shared;
    const QSet<int>& dateStyles;
    bool date1904 = false;
    const std::atomic<bool>* stop = nullptr; // set: the read ends as stopped
    int maxColumns = XlsxSheet::kMaxColumns; // cells from this column on are not kept
};

// Parts below this size are read whole: starting a thread costs more than it saves.
constexpr qsizetype kChunkBytes = 1 << 20;

// The text of a cell from its type, style, stored value and inline text.
QString cellText(const SheetContext& ctx, QStringView type, int style, const QString& value, bool hasValue,
                 const QString& inlineText)
{
    QString text;
    if (type == QLatin1String("s")) {
        const int index = value.toInt();
        text = hasValue && index >= 0 && index < ctx.shared.size() ? ctx.shared[index] : QString();
    } else if (type == QLatin1String("inlineStr")) {
        text = decodeEscapes(inlineText);
    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
        text = decodeEscapes(value);
    } else if (type == QLatin1String("b")) {
        text = hasValue ? (value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                 : QStringLiteral("FALSE"))
                        : QString();
    } else if (type == QLatin1String("d")) {
        text = value; // an ISO 8601 date as stored
    } else if (hasValue) {
        bool ok = false;
        const double serial = value.toDouble(&ok);
        text = ok && ctx.dateStyles.contains(style) ? dateText(serial, ctx.date1904) : numberText(value);
    }
    return text;
}

// How a run of cells was read.
enum class RunResult
{
    Done,
    Beyond,    // a reference beyond Excel's limits; why says which
    Damaged,   // (a whole part only) its XML is not well-formed; why says where
    Stopped,   // the stop was set
    Irregular, // (a chunk only) the chunk cannot be read alone
};

// The place of a cell: row and column from 0, -1 before the first.
struct Place
{
    qint64 row = -1;
    qint64 col = -1;
};

// Where the next cell of a run goes: the rows' and cells' references, or the place
// after the last one where they have none. A step answers Done to go on.
struct CellPlace
{
    qint64 row = -1;
    qint64 col = -1;
    bool chunk = false;
    QString* why = nullptr;
    const std::atomic<bool>* stop = nullptr;

    bool stopped()
    {
        if (!stop || !stop->load(std::memory_order_relaxed))
            return false;
        *why = kStoppedWhy;
        return true;
    }

    RunResult beyond()
    {
        *why = QStringLiteral("ячейка за пределами листа (строка %1, столбец %2)").arg(row + 1).arg(col + 1);
        return RunResult::Beyond;
    }
    // At a row, with its "r" attribute.
    RunResult atRow(QStringView ref)
    {
        if (stopped())
            return RunResult::Stopped;
        const qint64 r = rowNumber(ref);
        if (r <= 0 && chunk)
            return RunResult::Irregular;
        row = r > 0 ? r - 1 : row + 1;
        col = -1;
        return row >= XlsxSheet::kMaxRows ? beyond() : RunResult::Done;
    }
    // At a cell, with its "r" attribute.
    RunResult atCell(QStringView ref)
    {
        int cr = 0;
        int cc = 0;
        switch (parseReference(ref, cc, cr)) {
        case Reference::Valid:
            row = cr;
            col = cc;
            break;
        case Reference::Beyond:
            row = XlsxSheet::kMaxRows;
            col = XlsxSheet::kMaxColumns;
            return beyond();
        case Reference::Missing:
            if (chunk)
                return RunResult::Irregular;
            row = std::max<qint64>(row, 0);
            ++col;
            if (col >= XlsxSheet::kMaxColumns)
                return beyond();
            break;
        }
        return RunResult::Done;
    }
};

// Reads the cells of a sheet part, or of one chunk of it. A whole part reads damaged
// XML up to where it breaks; a chunk is irregular when its XML breaks or when a row or
// cell without a reference needs the rows before it.
RunResult streamSheetRun(const QByteArray& bytes, const SheetContext& ctx, std::vector<XlsxCell>& cells,
                         QString& why, bool chunk, Place& at)
{
    XmlBytes source(bytes);
    QXmlStreamReader& xml = source.reader;
    CellPlace place{at.row, at.col, chunk, &why, ctx.stop};
    const auto keepPlace = qScopeGuard([&] { at = Place{place.row, place.col}; });
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("row")) {
            if (const RunResult r = place.atRow(xml.attributes().value(QLatin1String("r")));
                r != RunResult::Done)
                return r;
        } else if (name == QLatin1String("c")) {
            const auto a = xml.attributes();
            if (const RunResult r = place.atCell(a.value(QLatin1String("r"))); r != RunResult::Done)
                return r;
            const QStringView type = a.value(QLatin1String("t"));
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            bool hasValue = false;
            QString inlineText;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    int phonetic = 0;
                    while (!xml.atEnd()) {
                        const auto t = xml.readNext();
                        if (t == QXmlStreamReader::StartElement && xml.name() == QLatin1String("rPh"))
                            ++phonetic;
                        else if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("rPh"))
                            --phonetic;
                        else if (t == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t") &&
                                 phonetic == 0) {
                            const QString run = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                            inlineText = inlineText.isEmpty() ? run : inlineText + run;
                        } else if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("is"))
                            break;
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (place.col >= ctx.maxColumns)
                continue;
            QString text = cellText(ctx, type, style, value, hasValue, inlineText);
            if (text.isEmpty())
                continue;
            cells.push_back(XlsxCell{int(place.row), int(place.col), std::move(text)});
        }
    }
    if (!xml.hasError())
        return RunResult::Done;
    if (chunk)
        return RunResult::Irregular;
    why = damagedWhy(xml);
    return RunResult::Damaged;
}

// The same as streamSheetRun, read by the plain scanner; nullopt when the part is
// beyond its plain form (the cells then stay as they were).
std::optional<RunResult> scanSheetRun(const QByteArray& bytes, const SheetContext& ctx,
                                      std::vector<XlsxCell>& cells, QString& why, bool chunk, Place& at)
{
    using xmlscan::Scanner;
    using Token = Scanner::Token;
    Scanner xml(bytes);
    const size_t start = cells.size();
    const auto unsupported = [&] {
        cells.resize(start);
        return std::nullopt;
    };
    CellPlace place{at.row, at.col, chunk, &why, ctx.stop};
    const auto keepPlace = qScopeGuard([&] { at = Place{place.row, place.col}; });
    // The text up to the end of the element just started; false when an element
    // starts inside it or the scan fails.
    QByteArray buffer;
    const auto elementText = [&](QString& out) {
        buffer.clear();
        for (Token t = xml.next();; t = xml.next()) {
            if (t == Token::End)
                break;
            if (t != Token::Text || !xml.appendText(buffer))
                return false;
        }
        out = QString::fromUtf8(buffer);
        return true;
    };
    // Steps over the rest of the element just started.
    const auto skipElement = [&] {
        for (int depth = 1; depth > 0;) {
            const Token t = xml.next();
            if (t == Token::Start)
                ++depth;
            else if (t == Token::End)
                --depth;
            else if (t != Token::Text)
                return false;
        }
        return true;
    };
    QString attribute;
    for (;;) {
        const Token token = xml.next();
        if (token == Token::Done)
            return RunResult::Done;
        if (token == Token::Unsupported)
            return unsupported();
        if (token != Token::Start)
            continue;
        const QByteArrayView name = xml.name();
        if (name == "row") {
            const bool hasRef = xml.attribute("r", attribute);
            if (const RunResult r = place.atRow(hasRef ? QStringView(attribute) : QStringView());
                r != RunResult::Done)
                return r;
        } else if (name == "c") {
            const bool hasRef = xml.attribute("r", attribute);
            if (const RunResult r = place.atCell(hasRef ? QStringView(attribute) : QStringView());
                r != RunResult::Done)
                return r;
            QString type;
            xml.attribute("t", type);
            const int style = xml.attribute("s", attribute) ? QStringView(attribute).toInt() : 0;
            QString value;
            bool hasValue = false;
            QString inlineText;
            for (;;) {
                const Token t = xml.next();
                if (t == Token::End)
                    break; // the cell's own end
                if (t == Token::Text)
                    continue;
                if (t != Token::Start)
                    return unsupported();
                if (xml.name() == "v") {
                    if (!elementText(value))
                        return unsupported();
                    hasValue = true;
                } else if (xml.name() == "is") {
                    int phonetic = 0;
                    for (int depth = 1; depth > 0;) {
                        const Token u = xml.next();
                        if (u == Token::Text)
                            continue;
                        if (u != Token::Start && u != Token::End)
                            return unsupported();
                        const QByteArrayView n = xml.name();
                        if (u == Token::End) {
                            --depth;
                            if (n == "rPh")
                                --phonetic;
                            continue;
                        }
                        if (n == "is")
                            return unsupported(); // the full reader ends the text at its end
                        if (n == "t" && phonetic == 0) {
                            QString run;
                            if (!elementText(run))
                                return unsupported();
                            inlineText = inlineText.isEmpty() ? run : inlineText + run;
                            continue;
                        }
                        ++depth;
                        if (n == "rPh")
                            ++phonetic;
                    }
                } else if (!skipElement()) {
                    return unsupported();
                }
            }
            if (place.col >= ctx.maxColumns)
                continue;
            QString text = cellText(ctx, type, style, value, hasValue, inlineText);
            if (!text.isEmpty())
                cells.push_back(XlsxCell{int(place.row), int(place.col), std::move(text)});
        }
    }
}

// Reads the cells of a sheet part or chunk: by the plain scanner where it can, by the
// full reader otherwise. `at` (when given) is the place of the last cell before the run,
// and becomes the place of its own last one: a run that goes on from another.
RunResult readSheetRun(const QByteArray& bytes, const SheetContext& ctx, std::vector<XlsxCell>& cells,
                       QString& why, bool chunk, bool scan, Place* at = nullptr)
{
    const Place start = at ? *at : Place{};
    Place place = start;
    if (scan)
        if (const std::optional<RunResult> scanned = scanSheetRun(bytes, ctx, cells, why, chunk, place)) {
            if (at)
                *at = place;
            return *scanned;
        }
    place = start;
    const RunResult read = streamSheetRun(bytes, ctx, cells, why, chunk, place);
    if (at)
        *at = place;
    return read;
}

// The chunks of a large part, each a whole document: the part's text up to the start
// tag of its container element, a run of the container's items, and the closing tags.
// Chunks are at least chunkBytes long. The frame is the part without the container's
// items: read whole, it must give no item and no error for the chunks to stand for the
// part (an item outside the container, or damage after it, is read by the whole part
// alone). No chunks when the part is small or holds anything that could make a cut
// fall inside an item (a DOCTYPE, comment, CDATA or processing instruction, an encoding
// other than UTF-8), so the caller reads it whole.
struct Split
{
    QList<QByteArray> docs;
    QByteArray frame;
};
Split splitRun(const QByteArray& bytes, QByteArrayView container, QByteArrayView item, int chunks,
               qsizetype chunkBytes)
{
    chunks = int(std::min<qsizetype>(chunks, bytes.size() / std::max<qsizetype>(1, chunkBytes)));
    if (chunks < 2)
        return {};
    auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':';
    };
    auto endsName = [&](qsizetype at) {
        return at < bytes.size() && !isNameChar(bytes.at(at)) && bytes.at(at) != '=';
    };
    // The container's start tag and its prefix ("x:" or none).
    qsizetype open = -1;
    QByteArray prefix;
    for (qsizetype at = bytes.indexOf(container); at > 0; at = bytes.indexOf(container, at + 1)) {
        qsizetype lt = at - 1;
        while (lt >= 0 && bytes.at(lt) != '<' && isNameChar(bytes.at(lt)))
            --lt;
        if (lt < 0 || bytes.at(lt) != '<' || !endsName(at + container.size()))
            continue;
        prefix = bytes.mid(lt + 1, at - lt - 1);
        if (!prefix.isEmpty() && !prefix.endsWith(':'))
            continue;
        open = lt;
        break;
    }
    if (open < 0)
        return {};
    const qsizetype headEnd = bytes.indexOf('>', open) + 1;
    if (headEnd <= 0 || bytes.at(headEnd - 2) == '/')
        return {};
    const QByteArray head = bytes.left(headEnd);
    if (head.contains("<!") || (head.contains("encoding=") && !head.contains("encoding=\"UTF-8\"") &&
                                !head.contains("encoding=\"utf-8\"")))
        return {};
    const QByteArray closing = "</" + prefix + container.toByteArray() + '>';
    const qsizetype end = bytes.lastIndexOf(closing);
    if (end < headEnd)
        return {};
    const QByteArrayView inner = QByteArrayView(bytes).sliced(headEnd, end - headEnd);
    if (inner.contains("<!") || inner.contains("<?"))
        return {};
    // The root element's name, closed after the container unless the container is the root.
    qsizetype rootAt = 0;
    while ((rootAt = head.indexOf('<', rootAt)) >= 0 && rootAt + 1 < head.size() &&
           (head.at(rootAt + 1) == '?' || head.at(rootAt + 1) == '!'))
        ++rootAt;
    if (rootAt < 0)
        return {};
    qsizetype rootEnd = rootAt + 1;
    while (rootEnd < head.size() && isNameChar(head.at(rootEnd)))
        ++rootEnd;
    const QByteArray root = head.mid(rootAt + 1, rootEnd - rootAt - 1);
    QByteArray tail = closing;
    if (rootAt != open)
        tail += "</" + root + '>';

    const QByteArray tag = '<' + prefix + item.toByteArray();
    QList<qsizetype> cuts{headEnd};
    for (int k = 1; k < chunks; ++k) {
        qsizetype at = headEnd + (end - headEnd) * k / chunks;
        while ((at = bytes.indexOf(tag, at)) >= 0 && at < end && !endsName(at + tag.size()))
            at += tag.size();
        if (at < 0 || at >= end)
            break;
        if (at > cuts.last())
            cuts.append(at);
    }
    cuts.append(end);
    if (cuts.size() < 3)
        return {};
    Split out;
    out.frame = head + bytes.sliced(end);
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        QByteArray doc;
        doc.reserve(head.size() + (cuts[i + 1] - cuts[i]) + tail.size());
        doc += head;
        doc += QByteArrayView(bytes).sliced(cuts[i], cuts[i + 1] - cuts[i]);
        doc += tail;
        out.docs.append(std::move(doc));
    }
    return out;
}

void settleCells(XlsxSheet& sheet);

// Reads the cells of one sheet part, large ones in chunks side by side; false (with
// why) for a reference beyond Excel's limits, damaged XML or a stop. However many the
// chunks, the answer is the one the whole part gives: a chunk that cannot stand alone,
// or a frame with more than the rows, sends the part to be read whole.
bool readSheet(const QByteArray& bytes, const SheetContext& ctx, XlsxSheet& sheet, QString& why, int chunks,
               qsizetype chunkBytes = kChunkBytes, bool scan = true, ChunkCount* count = nullptr)
{
    std::vector<XlsxCell>& cells = sheet.cells;
    const Split split = splitRun(bytes, "sheetData", "row", chunks, chunkBytes);
    const QList<QByteArray>& docs = split.docs;
    bool whole = docs.isEmpty();
    if (count)
        count->total = whole ? 1 : int(docs.size());
    if (!whole) {
        std::vector<std::vector<XlsxCell>> parts(size_t(docs.size()));
        std::vector<RunResult> results(size_t(docs.size()), RunResult::Done);
        QStringList whys(docs.size());
        parallelFor(int(docs.size()), [&](int i) {
            results[size_t(i)] = readSheetRun(docs[i], ctx, parts[size_t(i)], whys[i], true, scan);
            if (count)
                ++count->done;
        });
        if (std::find(results.begin(), results.end(), RunResult::Stopped) != results.end()) {
            why = kStoppedWhy;
            return false;
        }
        std::vector<XlsxCell> around;
        QString aroundWhy;
        whole = std::find(results.begin(), results.end(), RunResult::Irregular) != results.end() ||
                readSheetRun(split.frame, ctx, around, aroundWhy, false, scan) != RunResult::Done ||
                !around.empty();
        if (!whole) {
            const auto first = std::find(results.begin(), results.end(), RunResult::Beyond);
            if (first != results.end()) {
                why = whys[first - results.begin()];
                return false;
            }
            size_t total = 0;
            for (const auto& p : parts)
                total += p.size();
            cells.reserve(total);
            for (auto& p : parts)
                std::move(p.begin(), p.end(), std::back_inserter(cells));
        }
    }
    if (whole) {
        cells.clear();
        if (count) {
            count->done = 0;
            count->total = 1;
        }
        if (readSheetRun(bytes, ctx, cells, why, false, scan) != RunResult::Done) {
            cells.clear();
            return false;
        }
        if (count)
            count->done = 1;
    }
    settleCells(sheet);
    return true;
}

// The cells of a sheet in order, one for each place (the last one the file gives), and
// the sheet's extent from them.
void settleCells(XlsxSheet& sheet)
{
    std::vector<XlsxCell>& cells = sheet.cells;
    const bool sorted =
        std::adjacent_find(cells.begin(), cells.end(), [](const XlsxCell& a, const XlsxCell& b) {
            return a.row > b.row || (a.row == b.row && a.col >= b.col);
        }) == cells.end();
    if (!sorted) {
        // The file's order is kept among cells of one place, so the last one wins.
        std::stable_sort(cells.begin(), cells.end(), [](const XlsxCell& a, const XlsxCell& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        std::vector<XlsxCell> unique;
        unique.reserve(cells.size());
        for (XlsxCell& c : cells) {
            if (!unique.empty() && unique.back().row == c.row && unique.back().col == c.col)
                unique.back() = std::move(c);
            else
                unique.push_back(std::move(c));
        }
        cells = std::move(unique);
    }
    sheet.rowCount = 0;
    sheet.columnCount = 0;
    for (const XlsxCell& c : cells) {
        sheet.rowCount = std::max(sheet.rowCount, c.row + 1);
        sheet.columnCount = std::max(sheet.columnCount, c.col + 1);
    }
}

// The shared strings, a large table in chunks side by side; why (empty when they
// were read) says where damaged XML breaks.
QStringList readSharedStrings(const QByteArray& bytes, int chunks, QString& why,
                              qsizetype chunkBytes = kChunkBytes, const std::atomic<bool>* stop = nullptr,
                              ChunkCount* count = nullptr)
{
    const Split split = splitRun(bytes, "sst", "si", chunks, chunkBytes);
    const QList<QByteArray>& docs = split.docs;
    if (count) {
        count->done = 0;
        count->total = int(std::max<qsizetype>(docs.size(), 1));
    }
    if (!docs.isEmpty()) {
        std::vector<QStringList> parts(size_t(docs.size()));
        std::vector<char> broken(size_t(docs.size()), 0);
        parallelFor(int(docs.size()), [&](int i) {
            QString bad;
            parts[size_t(i)] = readSharedRun(docs[i], &bad, stop);
            broken[size_t(i)] = !bad.isEmpty();
            if (count)
                ++count->done;
        });
        QString aroundWhy;
        if (std::find(broken.begin(), broken.end(), 1) == broken.end() &&
            readSharedRun(split.frame, &aroundWhy).isEmpty() && aroundWhy.isEmpty()) {
            QStringList out;
            qsizetype total = 0;
            for (const QStringList& p : parts)
                total += p.size();
            out.reserve(total);
            for (QStringList& p : parts)
                out.append(std::move(p));
            why.clear();
            return out;
        }
    }
    if (stop && stop->load(std::memory_order_relaxed)) {
        why = kStoppedWhy;
        return {};
    }
    QStringList out = readSharedRun(bytes, &why, stop);
    if (!why.isEmpty())
        out.clear();
    return out;
}

// Cuts a part that arrives block by block into whole documents, as splitRun cuts a part
// held whole: the part's text up to the start tag of its container element, a run of
// the container's items of at least chunkBytes, and the closing tags. What follows the
// container is kept for the frame. A part it cannot cut so (no container, or one whose
// text could make a cut fall inside an item: a DOCTYPE, comment, CDATA or processing
// instruction, an encoding other than UTF-8) is left for the caller to read whole.
class RunCutter
{
public:
    RunCutter(QByteArrayView container, QByteArrayView item, qsizetype chunkBytes)
        : m_container(container.toByteArray()), m_item(item.toByteArray()), m_chunkBytes(chunkBytes)
    {
    }

    // Takes the next block, appending the documents it completes; false once the part
    // cannot be cut.
    bool take(QByteArrayView block, QList<QByteArray>& docs)
    {
        switch (m_state) {
        case State::Head:
            m_pending += block;
            if (!findHead())
                return m_state != State::Uncut && m_pending.size() <= kLongestHead ? true : fail();
            return items(0, docs);
        case State::Items: {
            const qsizetype from = std::max<qsizetype>(0, m_pending.size() - m_closing.size());
            m_pending += block;
            return items(from, docs);
        }
        case State::After:
            m_after += block;
            return m_after.size() <= kLongestHead || fail();
        case State::Uncut:
            break;
        }
        return false;
    }
    // At the part's end: whether the container closed, so that its items were all cut.
    bool finished() const { return m_state == State::After; }
    // The part without the container's items: read whole, it must give no item.
    QByteArray frame() const { return m_head + m_after; }

private:
    enum class State
    {
        Head,
        Items,
        After,
        Uncut
    };
    // Beyond this the head, or what follows the container, is no plain part's.
    static constexpr qsizetype kLongestHead = qsizetype(16) << 20;

    bool fail()
    {
        m_state = State::Uncut;
        m_pending.clear();
        m_after.clear();
        return false;
    }
    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':';
    }
    // Whether a name ends at `at` (false while the byte there has not come yet).
    static bool endsName(const QByteArray& bytes, qsizetype at)
    {
        return at < bytes.size() && !isNameChar(bytes.at(at)) && bytes.at(at) != '=';
    }

    // The container's start tag, once it has come whole. The bytes looked at before are
    // not looked at again, but for a tag that had not come whole.
    bool findHead()
    {
        const QByteArray& bytes = m_pending;
        for (qsizetype at = bytes.indexOf(m_container, m_headFrom); at >= 0;
             at = bytes.indexOf(m_container, at + 1)) {
            if (at == 0)
                continue;
            qsizetype lt = at - 1;
            while (lt >= 0 && bytes.at(lt) != '<' && isNameChar(bytes.at(lt)))
                --lt;
            if (lt < 0 || bytes.at(lt) != '<')
                continue;
            if (at + m_container.size() >= bytes.size()) {
                m_headFrom = at; // the name's end is still to come
                return false;
            }
            if (!endsName(bytes, at + m_container.size()))
                continue;
            const QByteArray prefix = bytes.mid(lt + 1, at - lt - 1);
            if (!prefix.isEmpty() && !prefix.endsWith(':'))
                continue;
            const qsizetype headEnd = bytes.indexOf('>', at) + 1;
            if (headEnd <= 0) {
                m_headFrom = at;
                return false;
            }
            m_head = bytes.left(headEnd);
            if (m_head.at(headEnd - 2) == '/' || m_head.contains("<!") ||
                (m_head.contains("encoding=") && !m_head.contains("encoding=\"UTF-8\"") &&
                 !m_head.contains("encoding=\"utf-8\"")))
                return fail();
            // The root element's name, closed after the container unless the container is the root.
            qsizetype rootAt = 0;
            while ((rootAt = m_head.indexOf('<', rootAt)) >= 0 && rootAt + 1 < m_head.size() &&
                   (m_head.at(rootAt + 1) == '?' || m_head.at(rootAt + 1) == '!'))
                ++rootAt;
            if (rootAt < 0)
                return fail();
            qsizetype rootEnd = rootAt + 1;
            while (rootEnd < m_head.size() && isNameChar(m_head.at(rootEnd)))
                ++rootEnd;
            m_closing = "</" + prefix + m_container + '>';
            m_tail = m_closing;
            if (rootAt != lt)
                m_tail += "</" + m_head.mid(rootAt + 1, rootEnd - rootAt - 1) + '>';
            m_itemTag = '<' + prefix + m_item;
            m_pending.remove(0, headEnd);
            m_state = State::Items;
            return true;
        }
        m_headFrom = std::max<qsizetype>(0, bytes.size() - m_container.size());
        return false;
    }

    // Documents of the items that have come, from `from` on where the container may close.
    bool items(qsizetype from, QList<QByteArray>& docs)
    {
        const qsizetype close = m_pending.indexOf(m_closing, from);
        if (close >= 0) {
            m_after = m_pending.mid(close);
            m_pending.truncate(close);
            m_state = State::After;
            while (m_pending.size() >= 2 * m_chunkBytes)
                if (!cut(docs))
                    break;
            return m_state != State::Uncut && put(m_pending.size(), docs) &&
                   (m_after.size() <= kLongestHead || fail());
        }
        while (m_pending.size() >= 2 * m_chunkBytes)
            if (!cut(docs))
                return m_state != State::Uncut;
        return true;
    }
    // One document of at least chunkBytes, up to the start of the last item that has
    // come whole enough to be told; false when there is none yet.
    bool cut(QList<QByteArray>& docs)
    {
        // Below where the last look ended there is no item to cut at.
        const qsizetype floor = std::max(m_chunkBytes, m_cutFrom - m_itemTag.size());
        qsizetype at = m_pending.size();
        while (at > 0 && (at = m_pending.lastIndexOf(m_itemTag, at - 1)) >= floor)
            if (endsName(m_pending, at + m_itemTag.size())) {
                m_cutFrom = 0;
                return put(at, docs);
            }
        m_cutFrom = m_pending.size();
        return false;
    }
    bool put(qsizetype length, QList<QByteArray>& docs)
    {
        if (length == 0)
            return true;
        const QByteArrayView body = QByteArrayView(m_pending).first(length);
        if (body.contains("<!") || body.contains("<?"))
            return fail();
        QByteArray doc;
        doc.reserve(m_head.size() + length + m_tail.size());
        doc += m_head;
        doc += body;
        doc += m_tail;
        docs.append(std::move(doc));
        m_pending.remove(0, length);
        return true;
    }

    QByteArray m_container;
    QByteArray m_item;
    qsizetype m_chunkBytes;
    State m_state = State::Head;
    QByteArray m_pending;
    QByteArray m_head;
    QByteArray m_closing;
    QByteArray m_tail;
    QByteArray m_itemTag;
    QByteArray m_after;
    qsizetype m_headFrom = 0; // where the look for the container's tag goes on
    qsizetype m_cutFrom = 0;  // where the last look for an item to cut at began
};

bool blankText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The caller's limits over the cells of a sheet as they come in the file's order.
class LimitCheck
{
public:
    explicit LimitCheck(const XlsxLimits& limits) : m_limits(limits) {}

    enum class Verdict
    {
        GoOn,
        Heading, // the caller takes no sheet of this heading: keep row 0 alone
        Refused  // more rows of data than the caller can use; why says so
    };
    // Takes the cells that follow those taken before, in the file's order.
    Verdict take(const std::vector<XlsxCell>& sheetCells, size_t from, QString& why)
    {
        for (size_t i = from; i < sheetCells.size(); ++i) {
            const XlsxCell& c = sheetCells[i];
            if (m_limits.heading && !m_headingTold && c.row > 0 && !heading(sheetCells, i))
                return Verdict::Heading;
            // Excel's own limit is kept by the read itself.
            if (m_limits.rows < XlsxSheet::kMaxRows &&
                (m_limits.countedColumns.isEmpty() || m_limits.countedColumns.contains(c.col)) &&
                !blankText(c.text)) {
                m_rows.insert(c.row);
                if (m_rows.size() > std::max(0, m_limits.rows)) {
                    why = !m_limits.rowsWhy.isEmpty()
                              ? m_limits.rowsWhy
                              : QStringLiteral("в нём больше %1 с данными, а взять можно не больше %2")
                                    .arg(PluralRu(m_limits.rows, QStringLiteral("строки"),
                                                  QStringLiteral("строк"), QStringLiteral("строк")),
                                         QString::number(m_limits.rows));
                    return Verdict::Refused;
                }
            }
        }
        return Verdict::GoOn;
    }
    // At the sheet's end: the heading of a sheet that gave no later row.
    Verdict finish(const std::vector<XlsxCell>& sheetCells)
    {
        if (!m_limits.heading || m_headingTold)
            return Verdict::GoOn;
        return heading(sheetCells, sheetCells.size()) ? Verdict::GoOn : Verdict::Heading;
    }
    static void keepHeading(XlsxSheet& sheet)
    {
        settleCells(sheet);
        const auto rowOne =
            std::find_if(sheet.cells.begin(), sheet.cells.end(), [](const XlsxCell& c) { return c.row > 0; });
        sheet.cells.erase(rowOne, sheet.cells.end());
        settleCells(sheet);
    }

private:
    bool heading(const std::vector<XlsxCell>& cells, size_t end)
    {
        m_headingTold = true;
        XlsxSheet first;
        for (size_t i = 0; i < end; ++i)
            if (cells[i].row == 0)
                first.cells.push_back(cells[i]);
        settleCells(first);
        return m_limits.heading(first.row(0));
    }

    const XlsxLimits& m_limits;
    QSet<int> m_rows; // rows holding data, at most one past the limit
    bool m_headingTold = false;
};

// A sheet part read within the caller's limits as it arrives block by block, in
// documents of some megabytes read side by side, so that memory follows the cells kept,
// not the part, and the limits refuse a sheet at the rows past them. A part that cannot
// be cut so, or whose XML breaks, is left to be read whole (the reason then says where
// it breaks).
class SheetStream
{
public:
    enum class End
    {
        Open,
        Whole,   // read the part whole instead
        Refused, // why says why
        Heading  // the sheet is its row 0
    };

    SheetStream(const SheetContext& ctx, const XlsxLimits& limits, XlsxSheet& sheet, QString& why,
                qsizetype chunkBytes, int batch)
        : m_ctx(ctx), m_sheet(sheet), m_why(why), m_cutter("sheetData", "row", chunkBytes), m_check(limits),
          m_batch(std::max(1, batch))
    {
    }

    // Takes the next block of the part; false once the stream has ended.
    bool take(QByteArrayView block)
    {
        if (m_end != End::Open)
            return false;
        if (!m_cutter.take(block, m_docs)) {
            m_end = End::Whole;
            return false;
        }
        // The first document goes alone, so that a heading or the rows past the limits
        // tell at the first megabytes.
        return m_docs.size() < (m_ranOnce ? m_batch : 1) || run();
    }
    // At the part's end (or where the stream ended): how it ended. Read: the sheet's
    // cells are settled.
    End finish()
    {
        if (m_end == End::Open) {
            if (!m_cutter.finished() || (!m_docs.isEmpty() && !run())) {
                if (m_end == End::Open)
                    m_end = End::Whole;
            } else {
                // The part without its items must hold no cell and no damage.
                std::vector<XlsxCell> around;
                QString aroundWhy;
                Place nowhere;
                if (readSheetRun(m_cutter.frame(), m_ctx, around, aroundWhy, false, true, &nowhere) !=
                        RunResult::Done ||
                    !around.empty())
                    m_end = End::Whole;
            }
        }
        if (m_end == End::Open && m_check.finish(m_sheet.cells) == LimitCheck::Verdict::Heading)
            m_end = End::Heading;
        if (m_end == End::Heading)
            LimitCheck::keepHeading(m_sheet);
        else if (m_end == End::Open)
            settleCells(m_sheet);
        if (m_end == End::Whole) {
            m_sheet.cells.clear();
            m_sheet.cells.shrink_to_fit();
        }
        return m_end;
    }

private:
    // Reads the documents cut so far, side by side; false when the stream ends.
    bool run()
    {
        m_ranOnce = true;
        const int n = int(m_docs.size());
        std::vector<std::vector<XlsxCell>> parts(static_cast<size_t>(n));
        std::vector<RunResult> results(size_t(n), RunResult::Done);
        std::vector<Place> ends(static_cast<size_t>(n));
        QStringList whys(n);
        parallelFor(n, [&](int i) {
            results[size_t(i)] =
                readSheetRun(m_docs[i], m_ctx, parts[size_t(i)], whys[i], true, true, &ends[size_t(i)]);
        });
        if (std::find(results.begin(), results.end(), RunResult::Irregular) != results.end()) {
            // Rows or cells without references: read one after another, each going on
            // from the place the one before ended.
            for (int i = 0; i < n; ++i) {
                parts[size_t(i)].clear();
                results[size_t(i)] =
                    readSheetRun(m_docs[i], m_ctx, parts[size_t(i)], whys[i], false, true, &m_carried);
                if (results[size_t(i)] != RunResult::Done)
                    break;
            }
        } else {
            for (const Place& p : ends)
                if (p.row >= 0)
                    m_carried = p;
        }
        m_docs.clear();
        for (int i = 0; i < n; ++i) {
            if (results[size_t(i)] == RunResult::Stopped || results[size_t(i)] == RunResult::Beyond) {
                m_why = results[size_t(i)] == RunResult::Stopped ? kStoppedWhy : whys[i];
                m_end = End::Refused;
                return false;
            }
            if (results[size_t(i)] != RunResult::Done) {
                m_end = End::Whole;
                return false;
            }
        }
        std::vector<XlsxCell>& cells = m_sheet.cells;
        for (std::vector<XlsxCell>& p : parts) {
            const size_t from = cells.size();
            std::move(p.begin(), p.end(), std::back_inserter(cells));
            const LimitCheck::Verdict verdict = m_check.take(cells, from, m_why);
            if (verdict != LimitCheck::Verdict::GoOn) {
                m_end = verdict == LimitCheck::Verdict::Heading ? End::Heading : End::Refused;
                return false;
            }
        }
        return true;
    }

    const SheetContext& m_ctx;
    XlsxSheet& m_sheet;
    QString& m_why;
    RunCutter m_cutter;
    LimitCheck m_check;
    int m_batch;
    bool m_ranOnce = false;
    QList<QByteArray> m_docs;
    Place m_carried;
    End m_end = End::Open;
};

// A sheet part read whole, then held to the caller's limits.
bool readWholeSheet(const QByteArray& bytes, const SheetContext& ctx, const XlsxLimits& limits,
                    XlsxSheet& sheet, QString& why, qsizetype chunkBytes, ChunkCount* count)
{
    sheet.cells.clear();
    if (!readSheet(bytes, ctx, sheet, why, QThread::idealThreadCount(), chunkBytes, true, count))
        return false;
    LimitCheck check(limits);
    const LimitCheck::Verdict verdict = check.take(sheet.cells, 0, why);
    if (verdict == LimitCheck::Verdict::Refused) {
        sheet.cells.clear();
        return false;
    }
    if (verdict == LimitCheck::Verdict::Heading || check.finish(sheet.cells) == LimitCheck::Verdict::Heading)
        LimitCheck::keepHeading(sheet);
    return true;
}

// Reads one sheet part of the package within the caller's limits, as it unpacks.
bool readSheetPart(Package& package, const QString& part, const SheetContext& ctx, const XlsxLimits& limits,
                   ReadControl& control, XlsxSheet& sheet, QString& why)
{
    SheetStream stream(ctx, limits, sheet, why, kChunkBytes, QThread::idealThreadCount());
    bool found = false;
    package.stream(
        part, [&stream](QByteArrayView block) { return stream.take(block); }, &found);
    if (!found || !package.fault().isEmpty()) {
        why = !package.fault().isEmpty() ? package.fault()
                                         : QStringLiteral("в файле нет его части %1").arg(part);
        sheet.cells.clear();
        return false;
    }
    switch (stream.finish()) {
    case SheetStream::End::Refused:
        sheet.cells.clear();
        return false;
    case SheetStream::End::Whole: {
        const QByteArray bytes = package.part(part, &found);
        why = package.fault();
        return why.isEmpty() && readWholeSheet(bytes, ctx, limits, sheet, why, kChunkBytes, &control.chunks);
    }
    default:
        return true;
    }
}

} // namespace

QString XlsxSheet::cell(int row, int col) const
{
    const auto it = std::lower_bound(cells.begin(), cells.end(), std::pair(row, col),
                                     [](const XlsxCell& c, const std::pair<int, int>& at) {
                                         return c.row != at.first ? c.row < at.first : c.col < at.second;
                                     });
    return it != cells.end() && it->row == row && it->col == col ? it->text : QString();
}

QStringList XlsxSheet::row(int r, int maxColumns) const
{
    const int width = std::clamp(columnCount, 0, std::max(maxColumns, 0));
    QStringList out;
    if (r < 0 || r >= rowCount)
        return out;
    out.resize(width);
    auto it =
        std::lower_bound(cells.begin(), cells.end(), r, [](const XlsxCell& c, int at) { return c.row < at; });
    for (; it != cells.end() && it->row == r && it->col < width; ++it)
        out[it->col] = it->text;
    return out;
}

QList<QStringList> XlsxSheet::denseRows(int maxColumns) const
{
    QList<QStringList> out;
    out.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r)
        out.append(row(r, maxColumns));
    return out;
}

XlsxSheet XlsxSheet::fromRows(const QList<QStringList>& rows)
{
    XlsxSheet sheet;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) {
                sheet.cells.push_back(XlsxCell{r, c, rows[r][c]});
                sheet.rowCount = r + 1;
                sheet.columnCount = std::max(sheet.columnCount, c + 1);
            }
    return sheet;
}

namespace {

bool readBook(const QString& path, XlsxBook& book, QString& error, ReadControl& control,
              const XlsxLimits* firstSheet = nullptr)
{
    auto fail = [&](const QString& why) {
        error = why;
        book.sheets.clear();
        return false;
    };
    book.sheets.clear();
    Package package(path, control);
    if (!package.isOpen())
        return fail(QStringLiteral("Файл %1 не является книгой xlsx").arg(path));
    const auto refused = [&] {
        return fail(QStringLiteral("Книга %1 не прочитана: %2").arg(path, package.fault()));
    };

    QString workbookName = QStringLiteral("xl/workbook.xml");
    for (const auto& rel : package.relations(QString())) {
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookName = rel.target;
    }
    bool found = false;
    const QByteArray workbook = package.part(workbookName, &found);
    if (!package.fault().isEmpty())
        return refused();
    if (!found)
        return fail(QStringLiteral("В файле %1 нет книги (%2)").arg(path, workbookName));

    const auto relations = package.relations(workbookName);
    QStringList shared;
    QSet<int> dateStyles;
    for (const auto& rel : relations) {
        if (rel.type.endsWith(QLatin1String("/sharedStrings"))) {
            QString why;
            const QByteArray bytes = package.part(rel.target);
            if (!package.fault().isEmpty())
                return refused();
            // Chunks of some megabytes at least as many as the cores: the progress moves
            // between them.
            const int chunks =
                std::max(QThread::idealThreadCount(), int(std::min<qsizetype>(bytes.size() >> 22, 256)));
            shared = readSharedStrings(bytes, chunks, why, kChunkBytes, &control.stop, &control.chunks);
            control.chunks.total = 0;
            control.chunks.done = 0;
            if (why == kStoppedWhy)
                return fail(QStringLiteral("Книга %1 не прочитана: %2").arg(path, why));
            if (!why.isEmpty())
                return fail(QStringLiteral("Общие строки книги %1 не прочитаны: %2").arg(path, why));
        } else if (rel.type.endsWith(QLatin1String("/styles"))) {
            dateStyles = readDateStyles(package.part(rel.target));
        }
        if (!package.fault().isEmpty())
            return refused();
    }

    struct Entry
    {
        QString name;
        QString part;
    };
    QList<Entry> entries;
    bool date1904 = false;
    XmlBytes source(workbook);
    QXmlStreamReader& xml = source.reader;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            for (const auto& attr : a) {
                if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                    id = attr.value().toString();
            }
            const QString part = relations.value(id).target;
            entries.append({a.value(QLatin1String("name")).toString(),
                            part.isEmpty()
                                ? QStringLiteral("xl/worksheets/sheet%1.xml").arg(entries.size() + 1)
                                : part});
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("Книга %1 повреждена: %2").arg(path, damagedWhy(xml)));
    if (firstSheet && entries.size() > 1)
        entries.resize(1);

    const XlsxLimits all;
    const XlsxLimits& limits = firstSheet ? *firstSheet : all;
    SheetContext ctx{shared, dateStyles, date1904, &control.stop};
    ctx.maxColumns = std::clamp(limits.columns, 0, XlsxSheet::kMaxColumns);
    for (const Entry& entry : entries) {
        control.chunks.total = 0;
        control.chunks.done = 0;
        XlsxSheet sheet;
        sheet.name = entry.name;
        QString why;
        if (!readSheetPart(package, entry.part, ctx, limits, control, sheet, why))
            return fail(
                why == limits.rowsWhy && !why.isEmpty()
                    ? why
                    : QStringLiteral("Лист \"%1\" книги %2 не прочитан: %3").arg(entry.name, path, why));
        book.sheets.append(std::move(sheet));
    }
    return true;
}

// What the wait's panel says of a read.
QString readProgressText(const ReadControl& control)
{
    const int total = control.chunks.total;
    if (total > 0)
        return QStringLiteral("Чтение xlsx-файла… прочитано %1 %").arg(control.chunks.done * 100 / total);
    const qint64 sheet = control.sheetBytes;
    if (sheet > 0 && control.sheetDone <= sheet)
        return QStringLiteral("Чтение xlsx-файла… прочитано %1 %").arg(control.sheetDone * 100 / sheet);
    return QStringLiteral("Чтение xlsx-файла… распаковано МБ: %1").arg(control.unpacked >> 20);
}

} // namespace

namespace {

bool readWorkbook(const QString& path, XlsxBook& book, QString* error, const XlsxLimits* firstSheet)
{
    ReadControl control;
    QString why;
    bool read = false;
    UserWait wait;
    if (!wait.active()) {
        read = readBook(path, book, why, control, firstSheet);
    } else {
        // On the main thread the read goes to a worker, and the window waits for it as
        // for a server: it keeps painting, shows how far the read got, and Esc stops it.
        wait.setOnStop([&control] { control.stop = true; });
        // The worker fills a book of its own: the caller's is touched only once it is done.
        std::atomic<bool> done{false};
        QEventLoop loop;
        XlsxBook worked;
        std::thread worker([&] {
            try {
                read = readBook(path, worked, why, control, firstSheet);
            } catch (const std::bad_alloc&) {
                worked.sheets.clear();
                why = QStringLiteral("Книга %1 не прочитана: не хватило памяти").arg(path);
                read = false;
            }
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop,
                         guarded([&] { wait.setText(readProgressText(control)); }));
        tick.start(100);
        wait.setText(readProgressText(control));
        while (!done)
            loop.exec();
        worker.join();
        book = std::move(worked);
    }
    if (!read && error)
        *error = why;
    return read;
}

} // namespace

bool readXlsx(const QString& path, XlsxBook& book, QString* error)
{
    return readWorkbook(path, book, error, nullptr);
}

bool readXlsxFirstSheet(const QString& path, XlsxSheet& sheet, QString* error)
{
    return readXlsxFirstSheet(path, sheet, error, XlsxLimits());
}

bool readXlsxFirstSheet(const QString& path, XlsxSheet& sheet, QString* error, const XlsxLimits& limits)
{
    XlsxBook book;
    if (!readWorkbook(path, book, error, &limits))
        return false;
    if (book.sheets.isEmpty() || book.sheets.first().cells.empty()) {
        if (error)
            *error =
                book.sheets.isEmpty() ? QStringLiteral("В книге %1 нет листов").arg(path) : xlsxNoRows(path);
        return false;
    }
    sheet = std::move(book.sheets.first());
    return true;
}

QString xlsxNoRows(const QString& path)
{
    return QStringLiteral("В файле %1 нет ни одной строки").arg(path);
}

QString xlsxReadFailure(const QString& why, const QString& message)
{
    return why.isEmpty() ? message : message + QStringLiteral("\r\n") + why;
}

namespace xlsxchunks {

bool readSheetCells(const QByteArray& bytes, const QStringList& shared, const QSet<int>& dateStyles,
                    bool date1904, XlsxSheet& sheet, QString& why, int chunks, bool plainScan)
{
    const SheetContext ctx{shared, dateStyles, date1904};
    return readSheet(bytes, ctx, sheet, why, chunks, 1, plainScan);
}

QStringList readSharedStrings(const QByteArray& bytes, int chunks, QString& why)
{
    return platform::readSharedStrings(bytes, chunks, why, 1);
}

bool readSheetStreamed(const QByteArray& bytes, const QStringList& shared, const QSet<int>& dateStyles,
                       bool date1904, const XlsxLimits& limits, XlsxSheet& sheet, QString& why,
                       qsizetype blockBytes, qsizetype chunkBytes, int batch)
{
    SheetContext ctx{shared, dateStyles, date1904};
    ctx.maxColumns = std::clamp(limits.columns, 0, XlsxSheet::kMaxColumns);
    SheetStream stream(ctx, limits, sheet, why, chunkBytes, batch);
    for (qsizetype at = 0; at < bytes.size(); at += blockBytes)
        if (!stream.take(QByteArrayView(bytes).sliced(at, std::min(blockBytes, bytes.size() - at))))
            break;
    switch (stream.finish()) {
    case SheetStream::End::Refused:
        return false;
    case SheetStream::End::Whole:
        return readWholeSheet(bytes, ctx, limits, sheet, why, chunkBytes, nullptr);
    default:
        return true;
    }
}

} // namespace xlsxchunks

} // namespace platform
