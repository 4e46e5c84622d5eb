/*
 * Turns tagged binary items into the lines of a report whose values stand in a column. nextItem
 * cuts a record or structure into items; renderLine writes one item, choosing between special
 * cases, the vocabulary table and the type letter of the tag; RenderStructure and
 * RenderInnerStructure walk nested items with the same two. While rendering, ReportRenderer also
 * gathers what the code grid needs: LastDocDate, LastDocNumber and ItemLines. None of these is
 * reset here, so the caller clears them between documents and structures; it must also test
 * damaged after each structure.
 */
#include "fiscal/FiscalReport.h"

#include "common/Shoes.h"
#include "fiscal/FiscalTags.h"
#include "platform/Cp1251.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

using namespace Qt::StringLiterals;

namespace FileCRPT {

namespace {

constexpr uint16_t kDocNumber = 1040;
constexpr uint16_t kDocDate = 1012;
constexpr uint16_t kFiscalSign = 1077;
constexpr uint16_t kProductCode = 1162;
constexpr uint16_t kCodeGs1M = 1305;

const QString kHyphens = u"   ----------------------"_s;
const QString kCrLf = u"\r\n"_s;
const QString kChildPrefix = u"  | "_s;
const QString kInnerPrefix = u"  | | "_s;

// Structures inside a document-level structure.
constexpr uint16_t kInnerStructures[] = {1129, 1130, 1131, 1132, 1133, 1145, 1146,
                                         1162, 1163, 1223, 1224, 1232, 1233};
// Tags that readArchive sends to RenderStructure. A tag from the list above met at document level
// is not opened; it prints as a single line.
constexpr uint16_t kStructures[] = {1059, 1084, 1157, 1158, 1174, 1194};

bool isInnerStructure(uint16_t tag)
{
    return std::find(std::begin(kInnerStructures), std::end(kInnerStructures), tag) !=
           std::end(kInnerStructures);
}

// Starts at the highest byte: 2C 01 gives 0x012C = 300. Beyond eight bytes the rest is ignored,
// and no bytes give 0.
uint64_t littleEndian(QByteArrayView bytes)
{
    uint64_t v = 0;
    for (qsizetype i = std::min<qsizetype>(bytes.size(), 8) - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[i]);
    return v;
}

uint64_t bigEndian(QByteArrayView bytes)
{
    uint64_t v = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 8); ++i)
        v = (v << 8) | uint8_t(bytes[i]);
    return v;
}

QString hexBytes(QByteArrayView bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes) {
        text += QLatin1Char(digits[uint8_t(c) >> 4]);
        text += QLatin1Char(digits[uint8_t(c) & 15]);
        text += u' ';
    }
    return text;
}

// The same text as a code keeps it: its group separators stay.
QString codeText(QByteArrayView value)
{
    if (value.isEmpty() || value[0] == 0)
        return {};
    return platform::fromCp866(value.toByteArray());
}

// Lines whose value is named by a vocabulary, by the value's first byte.
struct SpecialLine
{
    uint16_t tag;
    const char16_t* label;
    QString (*text)(uint8_t);
};

// Searched before the type letter is asked for, so a tag listed here prints its vocabulary text
// whatever its type.
const SpecialLine kSpecialLines[] = {
    {1001, u"Торговый автомат (Тег 1001)             ", YesNoText},
    {1002, u"Автономный режим (Тег 1002)             ", YesNoText},
    {1056, u"Шифрование данных(Тег 1056)             ", YesNoText},
    {1108, u"Только Интернет  (Тег 1108)             ", YesNoText},
    {1109, u"ККТ для услуг    (Тег 1109)             ", YesNoText},
    {1110, u"Только АС БСО    (Тег 1110)             ", YesNoText},
    {1126, u"Проведение лотерей                      ", YesNoText},
    {1193, u"Проведение азартных игр                 ", YesNoText},
    {1207, u"Торговля подакцизными товарами          ", YesNoText},
    {1221, u"Установлен в торговом автомате          ", YesNoText},
    {1189, u"Версия ФФД ККТ (Тег 1189)               ", FormatVersionText},
    {1190, u"Версия ФФД ФН  (Тег 1190)               ", FormatVersionText},
    {1209, u"Версия ФФД (Тег 1209)                   ", FormatVersionText},
    {1199, u"Cтавка НДС                              ", VatRateText},
    {1054, u"Признак расчета:                        ", CalculationSignText},
    {1212, u"Признак предмета расчета                ", SubjectText},
    {1214, u"Признак способа расчета                 ", PaymentMethodText},
    {1101, u"Код причины перерегистрации:            ", ReRegistrationReasonText},
    {1173, u"Тип коррекции:                          ", CorrectionKindText},
    {1057, u"Признак агента (субагента):             ", AgentFlagsText},
    {1222, u"Признак агента (субагента):             ", AgentFlagsText},
};

QString taxSystemsLine(QByteArrayView value)
{
    QString line = u"Системы налогообложения:                0x"_s;
    if (value.isEmpty())
        return line;
    const uint8_t b = uint8_t(value[0]);
    return line + hexBytes(value.first(1)).trimmed() + u"  "_s + TaxSystemsText(b);
}

void appendAscii(QString& line, const char* text, size_t size)
{
    line.append(QLatin1StringView(text, qsizetype(size)));
}

template <class N> void appendNumber(QString& line, N value)
{
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    appendAscii(line, buf, size_t(end - buf));
}

// The unsigned little-endian number of `bytes` over 10 to the power `decimals`, with
// that many decimals: placed by text, not by floating point, so exact for any count.
void appendDecimal(QString& line, QByteArrayView bytes, int decimals)
{
    // With 2 decimals 12345 becomes 123, the separator and 45; 5 has too few digits and becomes 0,
    // the separator, a filling 0 and 5.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, littleEndian(bytes)).ptr;
    const int digits = int(end - buf);
    if (decimals <= 0) {
        appendAscii(line, buf, size_t(digits));
        return;
    }
    if (digits > decimals)
        appendAscii(line, buf, size_t(digits - decimals));
    else
        line += u'0';
    line += Shoes::FS.decimalSeparator;
    for (int i = digits; i < decimals; ++i)
        line += u'0';
    appendAscii(line, end - std::min(digits, decimals), size_t(std::min(digits, decimals)));
}

// Code page 866 as characters, byte by byte.
const std::array<char16_t, 256>& cp866Table()
{
    // Made once, on the first call, by converting the 256 byte values in a single string; this
    // relies on one character per byte.
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = platform::fromCp866(all);
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = text.at(i).unicode();
        return t;
    }();
    return table;
}

// The value of a type letter after the line's title; nothing where the length does
// not fit the type.
void appendValue(QString& line, QChar type, QByteArrayView value)
{
    switch (type.unicode()) {
    case u'I':
        // One and two bytes are unsigned, four are signed: FF FF prints 65535, FF FF FF FF prints
        // -1.
        if (value.size() == 1)
            appendNumber(line, unsigned(uint8_t(value[0])));
        else if (value.size() == 2)
            appendNumber(line, unsigned(uint16_t(littleEndian(value))));
        else if (value.size() == 4)
            appendNumber(line, int32_t(uint32_t(littleEndian(value))));
        return;
    case u'R':
        if (value.size() >= 1 && value.size() <= 5)
            appendDecimal(line, value, 2);
        return;
    case u'E':
        // The first byte is the number of decimals: 03 DC 05 is 0x05DC = 1500 with three, so 1,
        // the separator and 500.
        if (value.size() >= 2 && value.size() <= 6)
            appendDecimal(line, value.sliced(1), uint8_t(value[0]));
        return;
    case u'U': {
        if (value.size() != 4)
            return;
        const uint32_t seconds = uint32_t(littleEndian(value));
        // Beyond the signed 32-bit range a register writes no date: the number is
        // shown as it stands, and the report goes on.
        if (seconds > uint32_t(INT32_MAX)) {
            appendNumber(line, seconds);
            return;
        }
        // Shown as UTC, without a shift to the computer's time zone.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        // renderLine later takes the first 10 characters as the document date, so the short date
        // format must be that long, as in dd.MM.yyyy.
        line += at.toString(Shoes::FS.shortDateFormat) + u"  "_s + at.toString(u"hh:mm:ss"_s);
        return;
    }
    case u'S': {
        // Control bytes as "?", the rest from code page 866.
        if (value.isEmpty() || value[0] == 0)
            return;
        const auto& table = cp866Table();
        for (char c : value)
            line += uint8_t(c) < 32 ? QChar(u'?') : QChar(table[uint8_t(c)]);
        return;
    }
    case u'T':
        line += hexBytes(value);
        return;
    default:
        return;
    }
}

// The shown title padded to the value column, made once per tag: the report asks for
// the same few titles millions of times.
const QString& paddedTitle(uint16_t tag)
{
    // One slot for each 16-bit tag, so the index cannot run out and returned references stay
    // valid, as the vector never grows. It is shared and unlocked: render on one thread at a time.
    static std::vector<QString> cache(65536);
    QString& title = cache[tag];
    if (title.isNull())
        title = ShownTitle(tag).leftJustified(tag == 1171 || tag == 1225 ? 38 : 40, u' ');
    return title;
}

} // namespace

// Reads two bytes of tag and two of length, both lowest byte first, then the value: 10 04 04 00
// and four more bytes give tag 0x0410 = 1040, and pos moves on by 8. False means the end or a
// fault; damaged is set only for the fault and never cleared here.
bool nextItem(QByteArrayView data, qsizetype& pos, Item& item, bool& damaged)
{
    if (pos >= data.size())
        return false;
    if (data.size() - pos < 4) {
        damaged = true;
        return false;
    }
    const auto byte = [&](qsizetype i) { return uint16_t(uint8_t(data[pos + i])); };
    item.tag = uint16_t(byte(0) | (byte(1) << 8));
    const qsizetype length = byte(2) | (byte(3) << 8);
    if (data.size() - pos - 4 < length) {
        damaged = true;
        return false;
    }
    // A view into data, not a copy, so data must outlive the item. A length of 0 is valid and
    // gives an empty value.
    item.value = data.sliced(pos + 4, length);
    pos += 4 + length;
    return true;
}

QString separatorLine()
{
    return QString(58, u'=');
}

QStringList documentHead(int kind, int lengthField)
{
    return {QString(), separatorLine(),
            u"Документ:                              "_s + DocumentKindTitle(kind),
            u"Длина документа:                        "_s + QString::number(lengthField)};
}

bool isStructure(uint16_t tag)
{
    return std::find(std::begin(kStructures), std::end(kStructures), tag) != std::end(kStructures);
}

QString decimalText(QByteArrayView bytes, int decimals)
{
    QString text;
    appendDecimal(text, bytes, decimals);
    return text;
}

QString ReportRenderer::RenderValue(uint16_t tag, QByteArrayView value)
{
    return renderLine(QString(), tag, value);
}

QString ReportRenderer::renderLine(const QString& prefix, uint16_t tag, QByteArrayView value)
{
    // Kept apart from the line, because the line has a title and may show control bytes as
    // question marks; the tag then goes on to the ordinary path.
    if (tag == kCodeGs1M)
        m_lastCode = codeText(value).trimmed();
    // Skips two bytes and reads four, highest first: 00 01 E2 40 gives 123456, shown as
    // 0000123456. Ten digits hold the largest 32-bit number. A shorter value takes the ordinary
    // path.
    if (tag == kFiscalSign && value.size() >= 6)
        return prefix + u"Фискальный признак документа            "_s +
               QString::number(bigEndian(value.sliced(2, 4))).rightJustified(10, u'0');
    if (tag == 1055 || tag == 1062)
        return prefix + taxSystemsLine(value);
    for (const SpecialLine& s : kSpecialLines)
        if (s.tag == tag)
            return prefix + QString::fromUtf16(s.label) +
                   (value.isEmpty() ? QString() : s.text(uint8_t(value[0])));

    // Built in one piece: a report holds millions of these lines.
    const QString& title = paddedTitle(tag);
    const QChar type = TagType(tag);
    // No slack: a report of millions of lines is mostly these strings.
    const qsizetype room = type == u'T' ? value.size() * 3 : type == u'S' ? value.size() : 24;
    QString line;
    line.reserve(prefix.size() + title.size() + room);
    line += prefix;
    line += title;
    appendValue(line, type, value);
    // The value starts after the prefix and a title padded to 40; the date is cut to 10
    // characters, which drops the time.
    if (tag == kDocNumber)
        LastDocNumber = line.mid(prefix.size() + 40);
    else if (tag == kDocDate)
        LastDocDate = line.mid(prefix.size() + 40, 10);
    return line;
}

QString ReportRenderer::RenderStructure(uint16_t tag, QByteArrayView value)
{
    ReportLines lines;
    RenderStructure(tag, value, lines);
    return lines.join(kCrLf);
}

void ReportRenderer::RenderStructure(uint16_t tag, QByteArrayView value, ReportLines& lines)
{
    lines += (ShownTitle(tag) + u"(тег "_s + QString::number(tag) + u")"_s).leftJustified(42, u' ');
    lines += kHyphens;
    qsizetype pos = 0;
    Item child;
    while (nextItem(value, pos, child, damaged)) {
        ItemLine entry;
        // Without this a child without a code would inherit the code of the one before.
        m_lastCode.clear();
        if (isInnerStructure(child.tag)) {
            // Marks where this child's lines begin, so that entry.text joins those lines only.
            const qsizetype first = lines.size();
            RenderInnerStructure(kChildPrefix, child.tag, child.value, entry.code, lines);
            entry.text = lines.join(kCrLf, first);
        } else {
            entry.text = renderLine(kChildPrefix, child.tag, child.value);
            entry.code = m_lastCode;
            lines += entry.text;
        }
        // RenderInnerStructure may already have added a product code entry; the child's own entry
        // comes after it, and codeRow lets the later match win.
        ItemLines.push_back(std::move(entry));
    }
    lines += kHyphens;
}

// Goes no deeper: children here are printed as single lines even when they are structures
// themselves. The code argument is written only for tag 1305.
void ReportRenderer::RenderInnerStructure(QStringView prefix, uint16_t tag, QByteArrayView value,
                                          QString& code, ReportLines& lines)
{
    lines += prefix.toString() +
             (u"| "_s + ShownTitle(tag) + u" ("_s + QString::number(tag) + u")"_s).leftJustified(39, u' ');
    // Needs two bytes of kind and six of GTIN; the serial after them may be empty.
    if (tag == kProductCode && value.size() >= 8) {
        // The six bytes 00 00 00 00 30 39 are 0x3039 = 12345, filled up to 14 digits:
        // 00000000012345.
        const QString gtin = QString::number(bigEndian(value.sliced(2, 6))).rightJustified(14, u'0');
        // The serial's bytes as they are: a code keeps every character of its own.
        const QString serial = platform::fromCp1251(value.sliced(8).toByteArray());
        lines += u"  | | Код типа маркировки                   "_s +
                 CodeKindText(uint16_t(bigEndian(value.first(2))));
        lines += u"  | | Идентификатор продукта GTIN           "_s + gtin;
        lines += u"  | | Код идентификации экземпляра          "_s + serial;
        const QString productCode = u"01"_s + gtin + u"21"_s + serial;
        // Text and code are the same here: codeRow knows the entry by the shape of its text, with
        // 13 characters of serial making its 31.
        ItemLines.push_back({productCode, productCode});
        return;
    }
    if (tag == kProductCode) {
        // Too short for a code kind and a GTIN: its bytes as they are.
        lines += u"  | | "_s + hexBytes(value);
        return;
    }
    qsizetype pos = 0;
    Item child;
    while (nextItem(value, pos, child, damaged)) {
        m_lastCode.clear();
        lines += renderLine(kInnerPrefix, child.tag, child.value);
        if (child.tag == kCodeGs1M)
            code = m_lastCode;
    }
}

} // namespace FileCRPT
