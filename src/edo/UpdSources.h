#pragma once
#include "edo/EdoSettings.h"
#include "edo/UpdDocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class StringGrid;
}

// Where the lines of an outgoing UPD come from: the codes of the main window's grid
// grouped into lines, a volume-sort shipment, a Wildberries act, the names of goods
// from the participant's files and the operator, and the codes an OZON document may
// not carry. Window-free: grids and files come in as parameters.
namespace UpdSources {

// The Wildberries and OZON buyers.
bool isWildberries(const QString& inn);
inline const QString kOzonInn = QStringLiteral("7704217370");

// The line key of a code: a transport-package code (18 or 20 characters) is its own
// key, any other code its GTIN (characters 3 to 16).
QString LineKey(const QString& code);
// The codes sorted without regard to letter case, each once (the first spelling kept).
QStringList DistinctCodes(const QStringList& codes);
// The act's name keys sorted without regard to letter case, each spelling once: unlike
// codes, names that differ only in case are different goods, each a line of its own.
QStringList DistinctNames(const QStringList& names);
// One line per run of sorted codes with the same key: column 1 the key, column 3 the
// run's length as a quantity ("12,000").
std::vector<UpdLine> LinesFromCodes(const QStringList& sortedCodes, QChar sep);

// The lines of a volume-sort shipment (sgOSU rows from 1: quantity, GTIN, name); rows
// whose quantity is blank, "0" or negative are left out.
std::vector<UpdLine> LinesFromVolumeSort(const platform::StringGrid& sgOSU);

// ---- names and prices

// The longest GTIN list file read (a list of 100,000 cards is some 60 MB).
inline constexpr qint64 kMaxGtinListBytes = 128 * 1024 * 1024;
// The GTIN list's lines (single-byte text); none when the file is missing or too big.
QStringList ReadGtinListLines(const QString& path);
// The product name of a list line: "&quot;" and the right double quotation mark made
// plain quotes, the third ";"-field, its enclosing quotes removed.
QString NameFromListLine(const QString& line);

// The request body of cises/info: a JSON array of the codes.
QByteArray CisInfoBody(const QStringList& codes);
// The GTIN and product name of each element of a cises/info answer (a JSON array of
// objects with "cisInfo"); none for an answer that does not parse.
QList<QPair<QString, QString>> ParseCisInfoNames(const QByteArray& answer);
// Each name to the first line of its GTIN.
void ApplyNames(std::vector<UpdLine>& lines, const QList<QPair<QString, QString>>& names);
// The product name of a national catalogue answer to "/v3/product": the last
// "good_name" of its "result"; empty for "{}", an empty result or a text that does not
// parse.
QString ParseNkName(const QByteArray& answer);

// What algorithm P takes from outside.
struct NameSources
{
    QChar sep = QLatin1Char(',');
    QString buyerInn;
    QString defaultSno;
    // The store entry of a GTIN (name, price, sno with its default, OZON id and article).
    std::function<EdoSettings::StoreEntry(const QString& gtin)> store;
    QStringList listLines; // the GTIN list file's lines
    QStringList gridCodes; // sgKod column 1
    // Asks the operator for the names of a batch of codes (at most kCisBatch) and
    // returns its answer's names.
    std::function<QList<QPair<QString, QString>>(const QStringList& codes)> cisInfo;
    // The national catalogue's name of a GTIN.
    std::function<QString(const QString& gtin)> nameNK;
    // The OZON id and article of a GTIN from the OZON id file (an OZON buyer only).
    std::function<QPair<QString, QString>(const QString& gtin)> ozon;
    // Progress steps.
    std::function<void(int)> advance;
};
inline constexpr int kCisBatch = 1000;
// Names, prices, rates and OZON ids of lines made of codes (the buyer is not
// Wildberries); returns the error texts of lines whose VAT could not be computed.
QStringList FillNamesAndPrices(std::vector<UpdLine>& lines, const NameSources& in);

// The lines of a Wildberries buyer: names (sgKod column 13), zero prices and no VAT.
void FillWildberries(std::vector<UpdLine>& lines, const platform::StringGrid& sgKod, QChar sep);

// The lines of a Wildberries act: one per distinct name key (column 5, 6 and 7 of
// sgKod), or one per row when `mono`; sgKod column 9 receives the keys.
std::vector<UpdLine> LinesFromAct(platform::StringGrid& sgKod, bool mono, QChar sep);

// ---- XML sources

// The deepest element nesting of a UPD text taken: a UPD nests some ten levels.
inline constexpr int kMaxXmlDepth = 64;
// True when the text is well-formed XML no deeper than kMaxXmlDepth.
bool CheckStructure(const QString& xml);

// ---- OZON documents

// The code counts of an OZON document's lines by OZON product id: `ozonIds` gives the
// id of each GTIN. Returns edKM, the sum of column 10 (0 when a cell is no integer).
int OzonCounts(std::vector<UpdLine>& lines, const QStringList& gridCodes,
               const QHash<QString, QString>& ozonIds);

// The codes of sgKod that may not go to OZON, sorted, each once.
QStringList RefusedCodes(const platform::StringGrid& sgKod, const QString& participantInn, bool dropRetired,
                         bool dropOtherOwner);

struct DropResult
{
    bool changed = false; // text holds the document without the refused codes
    QString text;
    QString error; // the message to show when the document could not be changed
};
// Deletes the refused codes from the document's lines (and a code group left empty),
// lowering the code counts of the table's lines by НомСтр.
DropResult DropRefused(const QString& xml, QStringList refused, std::vector<UpdLine>& lines);

// The sum of column 10; nothing when a cell is not an integer.
std::optional<int> CodeSum(const std::vector<UpdLine>& lines);

} // namespace UpdSources
