#pragma once
#include "aggregation/PackageFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Sets without their window: a set is a consumer unit whose code stands for several
// unit codes. The rows of the sets grid are plain lists of cells: 0 the row number,
// 1 the set code, 2 its tail, 3 the state, 4 the product name, 5 and on the
// composition (first the component GTINs, then the unit codes chosen for them).
namespace Sets {

using Row = QStringList;

inline const QString kSet = QStringLiteral("НАБОР");
inline const QString kError = QStringLiteral("ОШИБКА");
inline const QString kNotFound = QStringLiteral("Не найден");
// The package type the code status check writes for a set code.
inline const QString kSetPackage = QStringLiteral("Набор (SET)");
inline constexpr int kStateCol = 3;
inline constexpr int kNameCol = 4;
inline constexpr int kFirstUnitCol = 5;
// A catalogue answer may not make a set of more units than this, over all its cards:
// the quantities come from outside, and each unit is a cell of the grid.
inline constexpr int kMaxComposition = 1000;
// The operator check of the set codes asks for this many rows at once.
inline constexpr int kCheckBatch = 1000;

// A code line split into code and tail. `beer31` applies the 31-character form
// (the set-code file does only for the beer groups, the print list always).
PackageFiles::CodeTail splitLine(const QString& line, bool beer31);
inline bool isBeerGroup(const QString& groupCode)
{
    return groupCode == QStringLiteral("beer") || groupCode == QStringLiteral("nabeer");
}

// The set codes of a file's bytes: lines trimmed, those longer than 23 characters.
QStringList setCodeLines(const QByteArray& bytes);
// The GTIN a set code names: its 13 characters from position 4.
inline QString gtinOf(const QString& setCode)
{
    return setCode.mid(3, 13);
}

// --- The catalogue check

// One card of a catalogue answer.
struct Card
{
    bool isSet = false;
    QString name;
    // The component GTINs, each as often as its quantity; an empty GTIN stands for
    // one empty cell.
    QStringList composition;
    bool tooLarge = false; // past kMaxComposition units with the cards before it
};
// The cards of an answer's "result" array; nullopt when the answer is empty or is
// no JSON object (an array that is missing or empty gives no card).
std::optional<QList<Card>> readCards(const QString& answer);

// Writes states, names and compositions into the rows (each cut to 5 cells first)
// and numbers them from 1. `fetch` gives the catalogue's answer for a GTIN; it is
// asked once per run of rows with the same GTIN. The number of rows reading
// "НАБОР".
int checkCatalogue(QList<Row>& rows, const std::function<QString(const QString& gtin)>& fetch);

// --- Building

// Puts unit codes from `pool` (in its order) into the composition cells: each cell's
// text takes the first code left that contains it. A cell without a code keeps its
// text. The codes left over, in pool order.
QStringList assignUnits(QList<Row>& rows, const QStringList& pool);
// Marks "ОШИБКА" the rows that kept a 13-character GTIN in a composition cell.
void markIncomplete(QList<Row>& rows);
int countSets(const QList<Row>& rows);

// The columns of a code-grid row the unit checks read.
struct UnitRow
{
    QString status;      // column 3
    QString extended;    // column 4
    QString emission;    // column 8
    QString packageType; // column 10
};
enum class UnitFault
{
    None,
    Emitted,
    AllApplied, // every code applied and none imported: they must be introduced first
    Status,
    Packed,
    SetCodes,
};
struct UnitCheck
{
    UnitFault fault = UnitFault::None;
    QString message;
};
UnitCheck checkUnits(const QList<UnitRow>& rows);

// The operator's information on a batch of set codes: an empty message when the sets
// may be formed, otherwise the reason.
QString judgeSetInfo(const QString& answer);

// The print list: each set reading "НАБОР" with a composition, its code and tail,
// then each of its units with the code and tail of the first code-grid row of that
// code. Unit codes without a row are listed alone. `step` is called before every
// listed set whose row index is a multiple of 100, with that index, so a window can
// move its progress bar.
QStringList printList(const QList<Row>& rows, const QStringList& unitCodes, const QStringList& unitTails,
                      const std::function<void(int row)>& step = {});
// The label column of the print list: "Набор k" on the k-th set's row and "k/i" on
// the i-th unit row after it; a set row is one whose package type names a set.
QStringList labelColumn(const QStringList& packageTypes);

// --- Files and documents

// The sets file for the operator's account: a pack_content for every row, unit codes
// only for rows reading "НАБОР"; CR LF line ends, UTF-8.
QByteArray naborXml(const QString& inn, const QList<Row>& rows);
QString proposedXmlName(const QString& inn, const QDate& today);
// "participantId", "aggregationUnits": [{aggregationType, unitSerialNumber,
// unitSerialNumberType "PRODUCT_SET", sntins}] for the rows reading "НАБОР".
QByteArray aggregationDocument(const QString& inn, const QList<Row>& rows);
// "participant_inn", "products_list": [{"uitu": setCode}].
QByteArray disaggregationDocument(const QString& inn, const QString& setCode);
// The sets table: one sheet "Описание наборов", every cell framed thin, the grid's
// column widths in pixels, A4 landscape.
bool saveTable(const QString& path, const QList<Row>& rows, const QList<int>& widths,
               QString* error = nullptr);

// "dd.MM.yyyy_hh.mm.ss", the moment in the names of the "Logs" files.
QString logMoment(const QDateTime& moment);

} // namespace Sets
