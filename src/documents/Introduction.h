#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace platform {
class StringGrid;
} // namespace platform

// Introduction into circulation without its window: the kinds of introduction, the
// document of each kind, the checks before a document is sent or written, and the
// marks of the permit-document table. The tab reads its controls into Fields and the
// code grid into Rows; every value goes into the documents through the JSON writer.
namespace Introduction {

// The items of cbVvodVid.
inline const QString kRF = QStringLiteral("Производство РФ");
inline const QString kContract = QStringLiteral("Контрактное производство РФ");
inline const QString kIndi = QStringLiteral("Получение от физических лиц");
inline const QString kCross = QStringLiteral("Трансграничная торговля");
inline const QString kFts = QStringLiteral("Импорт с ФТС");
inline const QString kImport = QStringLiteral("Производство вне ЕАЭС");
inline const QString kReason = QStringLiteral("С причиной");
inline const QString kOst = QStringLiteral("Маркировка остатков");

inline const QString kRefusalLetter = QStringLiteral("Отказное письмо");

// One row of the code grid as the documents read it.
struct Row
{
    QString code;       // column 1, the code without its tail
    QString tnved;      // column 16
    QString sertKind;   // column 17
    QString sertNumber; // column 18
    QString sertDate;   // column 19, "dd.mm.yyyy"
};
using Rows = std::span<const Row>;

// The tab's values.
struct Fields
{
    QString kind;  // text of cbVvodVid
    QString group; // product group code
    QString inn;   // INN_CZ as typed
    bool dateProd = true;
    QDate dateVvod;
    QString tnved;               // edTnVED as typed
    bool tnvedFromCards = false; // cbTnvedGS
    QString sertKind;            // text of cbSertSootv
    QString sertNumber;          // edSertSootv as typed
    QDate sertDate;              // DateSertSootv
    bool sertFromCards = false;  // sbSertGS
    bool sertPanelShown = true;  // pSertVvod is shown on the tab
    int hu = 0;                  // cbHu: 0 producer, 1 owner
    QString huInn;               // edHu
    QString exportInn;           // eExportInn
    QString exportName;          // eNameInn
    int trans = 0;               // cbTrans
    QString pdNumber;            // edPDNamber
    QDate pdDate;                // PDDate
    QString fts;                 // edFTS
    QDate ftsDate;               // dtFTS
    QString kodTo;               // edKodTo
    QString reshTamog;           // text of cbReshTamog
    QString nameTovar;           // edNameTovar
    QString country;             // text of ACcbCountry
    QString custom;              // edCustom
    QDate customDate;            // dtCustom
    bool addRd = false;          // cbAddRD
    int reason = 0;              // cbReasonEnt
    bool split = false;          // cbSplitFile
    QString splitCount;          // edSplitFile
};

// The moment of building: today's date for an empty permit date of a row, and the
// present moment for the receiving of goods from individuals.
struct Clock
{
    QDate today;
    QDateTime now;
};

// One document: the UTF-8 text of its JSON.
using Builder = QByteArray (*)(const Fields&, Rows, const Clock&);

// A row of the kinds table: the item of cbVvodVid (and, for the import from customs,
// the closed-segment switch) gives the builder and the document type.
struct Kind
{
    QString item;
    bool closedSegment;
    Builder build;
    QString type;
};
const std::vector<Kind>& kinds();
// The kind of an item; null when no row matches (nothing is sent then).
const Kind* kindOf(const QString& item, bool closedSegment);

// The "reason_type" of a position of cbReasonEnt.
QString reasonType(int index);
// The position of cbReasonEnt a group sets.
int reasonIndexOf(const QString& group);
// The kinds that write an introduction file.
bool hasXmlLayout(const QString& kind);

// A date written "dd.mm.yyyy"; invalid for any other text.
QDate shortDate(const QString& text);

// The GTINs of the permit-document table: characters 3 to 16 of the codes, without
// codes of 18 or 20 characters, 25-character codes holding `inn`, and codes shorter
// than 16 characters; each once, in ascending order.
QStringList rdGtins(const QStringList& codes, const QString& inn);

// Marks the rows of the permit-document table: "РД указан" when a kind is there, "РД
// не нужен" for a set GTIN of the code grid (column 7 the GTIN, column 10 the package
// type); true when every GTIN row is marked.
bool MarkRdTable(platform::StringGrid& sgRd, const platform::StringGrid& sgKod);

// ---- checks

// The controls a check may point at.
enum class Field
{
    None,
    INN_CZ,
    edHu,
    edPDNamber,
    eExportInn,
    eNameInn,
    edFTS,
    ACcbCountry,
    edTnVED,
    edSplitFile,
    edCustom,
};

// What the check needs of the window: the group's TN VED directory, the code-status
// check of every code and the fill from the cards.
class CheckHost
{
public:
    virtual ~CheckHost() = default;
    // True when the group's TN VED directory holds the code.
    virtual bool tnvedKnown(const QString& code) = 0;
    // The code-status check of every code of the grid (its columns 7, 10, 16 to 19).
    virtual void checkCodes() = 0;
    // The fill of the permit documents from the cards; true when every GTIN is ready.
    virtual bool fillFromCards() = 0;
};

struct CheckResult
{
    bool ok = false;
    Field focus = Field::None;
    bool pale = false;        // the field is painted pale red
    bool openCountry = false; // the country list is opened
    bool showRdTable = false; // the permit-document table is shown
};

// The checks before a document is sent or written, in their order; the first failure
// shows its message and stops. The fields the check trims or empties, the dates it
// moves and the country text it sets are changed in `f`.
CheckResult CheckVvod(Fields& f, CheckHost& host);

} // namespace Introduction

namespace Shoes {

// The permit-document value of a kind text; empty for any other text.
QString SertCode(const QString& kind);
// The OKSM code of a position of the EAEU country list; empty for any other.
QString OksmCode(int index);

// The documents of the kinds; the rows given are those of the document.
QByteArray JsonVvodRF(const Introduction::Fields& f, Introduction::Rows rows, const Introduction::Clock& c);
QByteArray JsonVvodContract(const Introduction::Fields& f, Introduction::Rows rows,
                            const Introduction::Clock& c);
QByteArray JsonVvodIndi(const Introduction::Fields& f, Introduction::Rows rows, const Introduction::Clock& c);
QByteArray JsonVvodReason(const Introduction::Fields& f, Introduction::Rows rows,
                          const Introduction::Clock& c);
QByteArray JsonVvodCross(const Introduction::Fields& f, Introduction::Rows rows,
                         const Introduction::Clock& c);
QByteArray JsonVvodImport(const Introduction::Fields& f, Introduction::Rows rows,
                          const Introduction::Clock& c);
QByteArray JsonVvodFts(const Introduction::Fields& f, Introduction::Rows rows, const Introduction::Clock& c);
QByteArray JsonVvodFtsRd(const Introduction::Fields& f, Introduction::Rows rows,
                         const Introduction::Clock& c);
QByteArray JsonVvodOst(const Introduction::Fields& f, Introduction::Rows rows, const Introduction::Clock& c);

} // namespace Shoes
