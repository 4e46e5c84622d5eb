#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The document viewer without its window: the value tables, and the view of one
// operator document built from its JSON text: header texts, the table's titles and
// rows, the memo lines, the panels and the buttons' states. Any text is taken; what
// is not JSON, or has not the shape its type expects, gives the raw view.
namespace Doc_info {

QString PrimaryDocName(const QString& type);
QString EaesCountryName(const QString& code);
QString EaesCountryShort(int number);
// A date text longer than 10 characters as "dd.mm.yyyy"; a shorter one unchanged.
QString IsoDateToStr(const QString& text);
// A kopeck amount as rubles: "98765" gives "987,65", "5" gives "0,05", "" gives "0,00".
QString KopecksToRubles(const QString& amount);

// The cross-border delivery's data the acceptance sends.
struct CrossBorder
{
    QString idTax, nameTax;       // exporter
    QString idSender, nameSender; // EAEU operator
    QString idRes, nameRes;       // recipient
    QString docN, docDate, transDate;
};

inline const QString kMoveCaption = QStringLiteral("Перенести в главную таблицу");
inline const QString kKituCaption = QStringLiteral("Серийный код транспортной упаковки (КИТУ):");
inline const QString kAtkCaption = QStringLiteral("Агрегированный таможенный код (АТК):");

struct View
{
    // Header.
    QString number;   // lbNumberDok
    QString edit1;    // the number and the date
    QString typeCode; // lbNameDoc
    QString status;   // lbStatus
    QString label1;   // "Документ: ..."
    QString label4;   // the status line or the type's own line
    bool label4Green = false;
    QString label5;
    bool label5Maroon = false;
    int headerHeight = 168;
    int kktHeight = 76;
    bool panel5 = false;
    QString label6 = kKituCaption;
    QString edKITU;
    CrossBorder cross;
    bool pKKT = false;
    QStringList memo; // mKKT

    // The table: shown unless the view is raw or the table is hidden.
    bool raw = false;
    bool tableHidden = false;
    int colCount = 1;
    QStringList titles;            // row 0, "№" first
    std::vector<QStringList> rows; // each with its number in column 0
    QStringList tnved;             // a cross-border product's TN VED per row
    int widenColumn1 = 0;          // extra pixels of column 1 after fitting

    // Buttons and panels.
    bool saveVisible = true;
    bool saveEnabled = true;
    QString saveCaption = kMoveCaption;
    bool pKode = false;
    QStringList newOld{QStringLiteral("Новые коды"), QStringLiteral("Старые коды")};
    bool pSign = false;
    bool pVozvrat = false;
};

// The view of the document text (an enclosing "[" and "]" is dropped); `innCz` is
// the participant INN as typed, which the package documents' raw rule compares.
View build(const QString& text, const QString& innCz);

// The base type of a type code with a "_XML" or "_CSV" suffix.
QString baseType(const QString& type);

// ---- documents sent from the viewer

// One product of an accepted delivery: a table row.
struct AcceptedProduct
{
    QString code;
    QString cost; // the "Цена" cell
    QString tax;  // the "НДС" cell
    QString tnved;
};
// "LP_ACCEPT_GOODS" for the delivery; `acceptedUtc` is the moment of acceptance.
QByteArray AcceptGoods(const QString& number, const CrossBorder& cross,
                       const std::vector<AcceptedProduct>& products, const QDateTime& acceptedUtc);
// "LK_RECEIPT_CANCEL" of the withdrawal.
QByteArray ReceiptCancel(const QString& inn, const QString& receiptId);

// The view's JSON text as the save writes it: UTF-8 with CR LF line ends.
QByteArray savedText(const QString& text);

} // namespace Doc_info
