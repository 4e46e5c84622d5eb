#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace platform {
class StringGrid;
} // namespace platform

// Withdrawal from circulation without its window: the reasons and what each asks
// for, the checks before a document is sent or written, the prices, the operator's
// document ("LK_RECEIPT" for codes, "LK_GTIN_RECEIPT" for volume-sort quantities)
// and the withdrawal file for the operator's own interface. The tab reads its
// controls into Fields; every value goes into the document through the JSON writer.
namespace Withdrawal {

// The kinds of primary document the lists offer.
inline const QString kOther = QStringLiteral("Прочее");
inline const QString kNotGiven = QStringLiteral("Не указывать");
inline const QString kNotStated = QStringLiteral("Не указывается");
inline const QString kEas = QStringLiteral("Трансграничная продажа в страны ЕАЭС");

// The price entry a reason shows: none, the panels pDopVivod and pDopKKT, or the
// price panel pDopKKT alone.
enum class Price
{
    None,
    Full,
    Only
};
enum class Buyer
{
    None,
    Optional,
    Required
};
// The description panel: none, a state-contract id (25 digits) or a free text.
enum class Opisan
{
    None,
    Contract,
    Description
};
// The document's members after "action_date".
enum class Keys
{
    None,
    Primary,           // the primary document
    PrimaryUnlessNone, // the primary document unless the kind is "Не указывать"
    Vending,           // "Прочее": its type and name alone
    Eas,               // destination country and importer
    PrimaryOther,      // the primary document of the kind "Прочее"
    BuyerOther,        // the buyer when given, the primary document of the kind "Прочее"
    BuyerPrimary,      // the buyer when given, the primary document
    Donation,          // the buyer always, the primary document
    Contract,          // the state-contract id
    OtherReason,       // the description, the primary document of the kind "Прочее"
};

struct Reason
{
    QString caption;
    QString action;
    QStringList kinds; // of cbVidDoc, in order; the first is selected
    bool locked;       // cbVidDoc disabled
    Price price;
    Buyer buyer;
    Opisan opisan;
    bool country;        // the importer country and exporter panel
    bool numberRequired; // the check asks for the document number
    bool place;          // the place of activity: panel, check, document keys, settings
    Keys keys;
    // The withdrawal file's lines of each product: the cost line, the primary document
    // (number and date lines), and the type of each kind position ("OTHER" is followed
    // by the name line); an empty list writes no type line.
    bool xmlCost;
    bool xmlPrimary;
    QStringList xmlTypes;
};

// Every reason of the lists, in the table's order; the volume-sort caption of the
// state contract has a row of its own.
const std::vector<Reason>& reasons();
// The row of a caption; null for a caption without one.
const Reason* reasonOf(const QString& caption);

// The document_type of a kind among the kinds the reason offers; empty when the kind
// is not one of them or has no code.
QString kindCode(const Reason& reason, const QString& kind);

// The groups whose sale reasons show the place of activity, and those whose place
// is checked (chemistry shows the panel but is not checked).
bool placeShown(const QString& group);
bool placeChecked(const QString& group);

// ---- prices

// A price typed by the user or read from a grid, in kopecks: digits with at most one
// "," or "." and any number of decimals (rounded half up to two), blanks around it;
// an empty text is zero. Nothing else is a price (signs, exponents, letters, two
// marks, more than 13 whole digits): nullopt.
std::optional<qint64> parseKopecks(const QString& text);
// Kopecks written with two decimals after `separator`: 1250 -> "12,50".
QString priceText(qint64 kopecks, QChar separator);
// A price as the field keeps it: two decimals after `separator`; anything that is no
// price becomes zero.
QString normalisePrice(const QString& text, QChar separator);

// The price of a marketplace report between rubles and kopecks; texts without a comma
// stay. To kopecks: "98765,00" -> "987,65" (at least "0,0x"); to rubles: "987,65" ->
// "98765,00".
QString reportPriceToKopecks(const QString& text);
QString reportPriceToRubles(const QString& text);

// ---- the tab's values

struct Fields
{
    QString reason; // text of cbPrichina
    QString kind;   // text of cbVidDoc
    int kindIndex = -1;
    QString inn;                    // INN_CZ as typed
    QString group;                  // product group code
    bool marketplaceReport = false; // the code grid holds a marketplace's sales report
    QDate actionDate;               // DateReceipt
    QString docNumber;              // DocVivod
    QDate docDate;                  // DateSpisan
    QString docName;                // edNameDoc
    QString price;                  // edPriceWB
    bool tablePrice = false;        // ckbTabPrice
    int priceColumn = -1;           // position in cbPriceKol
    int country = -1;               // cbOKSM
    QString exporter;               // edINNexp
    QString buyer;                  // edPokINN
    QString description;            // eOpisan
    QString fias;                   // acbFiasReceipt
    QString kpp;                    // acbKppReceipt
    QString cisWB;                  // edCisWB
    bool volumeSort = false;        // cboxOSU
};

// One code of the grid: column 1 and, with prices from the grid, the price cell
// (normalised by the check).
struct Row
{
    QString code;
    QString price;
};
using Rows = std::span<const Row>;

// One row of the volume-sort grid from row 1 on: its quantity and GTIN.
struct QuantityRow
{
    QString quantity;
    QString gtin;
};
using QuantityRows = std::span<const QuantityRow>;

// ---- checks

enum class Field
{
    None,
    INN_CZ,
    DocVivod,
    edINNexp,
    edNameDoc,
    edPokINN,
    cbPriceKol,
};

// What the check needs of the window.
class CheckHost
{
public:
    virtual ~CheckHost() = default;
    // The participant's places fetched into the tab's fields; the fields afterwards.
    struct Places
    {
        QString fias;
        QString kpp;
        int fiasEntries = 0;
        int kppEntries = 0;
    };
    virtual Places requestPlaces() = 0;
};

struct CheckResult
{
    bool ok = false;
    Field focus = Field::None;
    bool pale = false;     // the field is painted light red
    bool dropDown = false; // the list is dropped down
};

// The checks before a document is sent or written, in their order; the first failure
// shows its message and stops. With prices from the grid, the cells of the chosen
// column are normalised in `grid` (they keep their values after a failure too).
// `quantities` are the volume-sort grid's rows, read when the mode is on. A place of
// activity fetched by the check goes into `f`, which then holds what the document
// may be built from.
CheckResult CheckVivod(Fields& f, platform::StringGrid& grid, QuantityRows quantities, QChar separator,
                       CheckHost& host);

// ---- the document and the file

// "LK_GTIN_RECEIPT" with volume-sort accounting, else "LK_RECEIPT".
QString documentType(const Fields& f);
// The document's UTF-8 text.
QByteArray JsonVivod(const Fields& f, Rows rows, QuantityRows quantities);
// The withdrawal file's bytes; empty for the cross-border sale, which has none.
QByteArray VivodXml(const Fields& f, Rows rows);

} // namespace Withdrawal
