#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
} // namespace platform

// Return into circulation without its window: the kinds, the check of the tab, the
// document, the return file and the return rows of a marketplace report.
namespace Return {

// The items of cbTipDokReturn, in their order.
inline const QString kRetail = QStringLiteral("Возврат при розничной реализации");
inline const QString kRemote = QStringLiteral("Возврат при дистанционной продаже");
inline const QString kOwnUse = QStringLiteral("Возврат выведенного в целях, не связанных с продажей");
inline const QString kNotForSale = QStringLiteral("Возврат от покупателя, приобретавшего не для продажи");
inline const QString kStateContract = QStringLiteral("Возврат выведенного по сделке с гос. тайной");
// The items of cbVidDokReturn.
inline const QStringList kDocKinds = {QStringLiteral("Кассовый чек"), QStringLiteral("Товарный чек"),
                                      QStringLiteral("Прочее")};
inline const QString kOther = QStringLiteral("Прочее");

// The tab's values.
struct Fields
{
    QString inn;       // INN_CZ as typed
    QString kind;      // text of cbTipDokReturn
    QString docKind;   // text of cbVidDokReturn
    QString number;    // edDokNumberReturn as typed
    QDate date;        // DateReturn
    QString name;      // edNameDokRet as typed: the document's name or the contract id
    bool paid = false; // cbCostRet
};

// The "return_type" of a kind; empty for any other text.
QString returnType(const QString& kind);
// The "primary_document_type" of a document kind; empty for a text that is no item.
QString documentType(const QString& docKind);

enum class Field
{
    None,
    INN_CZ,
    edDokNumberReturn,
    edNameDokRet
};
struct CheckResult
{
    bool ok = false;
    Field focus = Field::None;
    bool pale = false; // the field is painted in the required-field colour
};

// The checks before sending or writing, in their order; the first failure shows its
// message. `noCodes`: the grid is one row with an empty code.
CheckResult CheckReturn(const Fields& f, bool noCodes);

// The return file: UTF-8 with its declaration, lines ended by CR LF, indented by
// four blanks a level, every text escaped and each code in CDATA.
QByteArray returnFile(const Fields& f, const QStringList& codes);

// The text of a marketplace report's return rows (column 9).
inline const QString kReturnRow = QStringLiteral("Возврат в оборот");
// Keeps only the return rows of a marketplace report in the grid (columns 0 to 10,
// renumbered from 1); false, with the grid as it was, when there is none. The grid
// gets at least 10 columns in any case.
bool keepReturnRows(platform::StringGrid& grid);

} // namespace Return

namespace Shoes {

// The UTF-8 text of "LP_RETURN" for the codes.
QByteArray JsonReturn(const Return::Fields& f, const QStringList& codes);

} // namespace Shoes
