#pragma once
#include "fiscal/ReportLines.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The text report of a fiscal archive's documents: one line per item, one block of
// lines per structured item, titles padded so that the values stand in one column
// of a monospaced font. The viewer's tree and the code collection read these lines,
// so their columns are fixed.
namespace FileCRPT {

// One item of a document or structure: tag, value length, value.
struct Item
{
    uint16_t tag = 0;
    QByteArrayView value;
};

// Walks the items of `data` from `pos`: true with the next item and `pos` past it;
// false at the end, and false with `damaged` set when an item's head or value would
// run past the end of `data`. Nothing beyond `data` is read.
bool nextItem(QByteArrayView data, qsizetype& pos, Item& item, bool& damaged);

// The line of 58 "=" that opens every document of the report.
QString separatorLine();
// The head lines of a document: an empty line, the separator, the kind's title and
// the record's length field.
QStringList documentHead(int kind, int lengthField);

// Whether a tag at document level is rendered as a structure.
bool isStructure(uint16_t tag);

// The renderer keeps what the reader collects from the lines it renders.
class ReportRenderer
{
public:
    // One entry of the structured item just rendered: its text, and the marking code
    // it carries with its group separators (a product-code entry, or a block or line
    // of a code's text).
    struct ItemLine
    {
        QString text;
        QString code;
    };

    // The date (10 characters) and the number of the document being rendered, from
    // its items 1012 and 1040.
    QString LastDocDate;
    QString LastDocNumber;
    // The child entries of the last structured item.
    std::vector<ItemLine> ItemLines;
    // Set when an item of a structure ran past the structure's end.
    bool damaged = false;

    // One item as one line.
    QString RenderValue(uint16_t tag, QByteArrayView value);
    // A structured item as a block of lines joined by CR LF; its child entries go
    // into ItemLines.
    QString RenderStructure(uint16_t tag, QByteArrayView value);
    // The same block appended to `lines` line by line.
    void RenderStructure(uint16_t tag, QByteArrayView value, ReportLines& lines);

private:
    // One item's line after `prefix`.
    QString renderLine(const QString& prefix, uint16_t tag, QByteArrayView value);
    // An inner structure's block appended to `lines`, its first line after `prefix`;
    // `code` receives the code of its marking-code text.
    void RenderInnerStructure(QStringView prefix, uint16_t tag, QByteArrayView value, QString& code,
                              ReportLines& lines);
    // The code of the last text item of a marking code rendered, with its control
    // characters.
    QString m_lastCode;
};

// Numbers in a report: the unsigned little-endian integer of `bytes` (at most 8)
// divided by 10 to the power `decimals`, with exactly that many decimals after the
// decimal separator.
QString decimalText(QByteArrayView bytes, int decimals);

} // namespace FileCRPT
