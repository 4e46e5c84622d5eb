#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// Reading an incoming UPD as the buyer views it: the header, both parties, the goods
// lines with the number of marking codes of each and the code records of the
// reconciliation, by searching the text for attribute names and element tags.
namespace Unit_EDO {

// The longest document text read (characters); a longer one reads as empty.
inline constexpr qsizetype kMaxDocumentChars = 256 * 1024 * 1024;
inline constexpr int kLineColumns = 13;

// Columns of the goods grid.
enum LineColumn
{
    lcNom = 0,
    lcName = 1,
    lcOkei = 2,
    lcUnit = 3, // never filled
    lcQty = 4,
    lcPrice = 5,
    lcCost = 6,
    lcRate = 7,
    lcVat = 8,
    lcTotal = 9,
    lcCodes = 10,
    lcCode = 11,
    lcArticle = 12,
};
using Line = std::array<QString, kLineColumns>;

struct Party
{
    QString name;
    std::optional<QString> inn; // "INN/KPP", or the INN of a person; none: unchanged
    QString address;
};

struct Document
{
    std::optional<QString> fileId; // ИдФайл
    QString caption; // "  Счет-фактура № " / "  Товарная накладная № "; empty: unchanged
    std::optional<QString> number;   // with " от " + date when one was found
    std::optional<QString> currency; // КодОКВ read: the currency text
    std::optional<Party> seller;
    std::optional<Party> buyer;
    std::vector<Line> lines;
    QStringList records; // one per code, in document order
};

// The text of a document's bytes: windows-1251 when that reading holds the file id,
// otherwise UTF-8 (the converted text is searched again), otherwise windows-1251.
QString DecodeDocument(const QByteArray& bytes);

// Reads the text (already decoded). `sep` is the decimal separator of the number texts.
Document ParseDocument(QStringView text, QChar sep);

// Parts of the reader.
QString CurrencyText(const QString& code);
QString ReadAdresUPD(QStringView party);
Party ReadPartyUPD(QStringView party);
void ReadHeaderUPD(QStringView header, Document& doc);
void ReadLinesUPD(QStringView element, Document& doc, QChar sep);
// "%9.2f" of a decimal text written with a point; 0 when it does not read.
QString NumberText(const QString& text, QChar sep);
// Every double quote as "&quot;".
QString QuotToEntity(const QString& text);
// A code record: line number, code and name in quotes, an empty field, the price in
// quotes, the line number again.
QString CodeRecord(const Line& line, const QString& code);

} // namespace Unit_EDO
