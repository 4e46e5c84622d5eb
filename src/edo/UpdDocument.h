#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// What the UPD writers read of the outgoing UPD window: its header, parties, basis,
// totals, signer, EDO ids, mode boxes and table of goods, and the main window's code
// rows. The window fills it; the writers take no other input. Names in the comments
// are the window's controls.

// The main window's code rows: column 1 the code, column 9 the product name. In
// whole-package mode the writer marks the name of each package it takes.
class UpdCodeRows
{
public:
    virtual ~UpdCodeRows() = default;
    virtual int count() const = 0;
    virtual QString code(int row) const = 0;
    virtual QString name(int row) const = 0;
    virtual void setName(int row, const QString& name) = 0;
};

// Code rows held in memory.
class UpdCodeList : public UpdCodeRows
{
public:
    struct Row
    {
        QString code;
        QString name;
    };
    std::vector<Row> rows;

    int count() const override { return int(rows.size()); }
    QString code(int row) const override { return rows[size_t(row)].code; }
    QString name(int row) const override { return rows[size_t(row)].name; }
    void setName(int row, const QString& name) override { rows[size_t(row)].name = name; }
};

// One party: the seller's controls (edSeller, edSellerINN, ... edKvart) or the
// buyer's (edClient, edClientINN, ... edKvartB).
struct UpdParty
{
    QString inn;                // edSellerINN / edClientINN
    QString kpp;                // edSellerKPP / edClientKPP
    QString name;               // edSeller / edClient
    QString surname;            // edSurname / edSurnameB
    QString firstName;          // edName / edNameB
    QString patronymic;         // edPatronymic / edPatronymicB
    QString address;            // edSellerAdres / edClientAdres: the address as one line
    bool addressAsLine = false; // MyAdrStr / KlientAdrStr
    QString index;              // edIndex: postcode
    QString regionKod;          // edRegionKod
    QString region;             // edRegion
    QString rayon;              // edRayon: district
    QString gorod;              // edGorod: city
    QString punkt;              // edPunkt: settlement
    QString ulica;              // edUlica: street
    QString dom;                // edDom: house
    QString korp;               // edKorp: block
    QString kvart;              // edKvart: flat
    bool kppShown = true;       // the KPP edit and its label shown: hidden for an entrepreneur
};

// The columns of a line of sgEDO.
enum UpdColumn
{
    colNom = 0,     // line number
    colGtin = 1,    // GTIN, or the package code of a line of packages
    colName = 2,    // product name
    colQty = 3,     // quantity
    colUnit = 4,    // unit
    colPrice = 5,   // price without VAT
    colCost = 6,    // cost without VAT
    colRate = 7,    // VAT rate text
    colVat = 8,     // VAT amount
    colTotal = 9,   // cost with VAT
    colKiz = 10,    // number of marking codes
    colOzonId = 11, // OZON product id
    colCode = 12,   // product code
    colArticle = 13,
    colVatIncluded = 14,
    kUpdColumns = 15
};
using UpdLine = std::array<QString, kUpdColumns>;

struct UpdDocument
{
    // Header.
    QString edNamberSF;
    QDate dpDateSF;
    int cbVidDoc = 0; // 0 "Счет-фактура и первичный документ" (СЧФДОП), 1 "Первичный документ" (ДОП)
    int cbOborot = 0; // kind of operation, by the list of the format
    int cbFormatSF = 1;  // 0 "5.01", 1 "5.03"
    int cbReasonVib = 0; // 0 none, 1..4 the withdrawal reasons

    UpdParty seller;
    UpdParty buyer;
    QString edOGRN; // the seller's OGRN or OGRNIP

    // EDO ids and the source key.
    QString edEdo;    // the seller's (sender's)
    QString edEdoB;   // the buyer's (recipient's)
    QString edGuid;   // the GUID part of the file id; each writing makes a new one
    QString edEDO_id; // empty, "vikupWB", "xmlWB", ... or a held document's id

    // What the reader takes from a loaded UPD: its version and the parts of its file id
    // (prefix, recipient, sender, date, GUID, flags), and the name of its signer.
    QString edVersUPD;
    QString edNameUpdFile;
    QString edEdoBFile;
    QString edEdoFile;
    QString edDateEdoFile;
    QString edUidEdoFile;
    QString edPriznakEdoFile;
    QString edSurnameFile;
    QString edNameFile;
    QString edPatronymicFile;
    QString edKM; // number of marking codes in the document

    // Basis of the transfer.
    QString edNamedok = QStringLiteral("Акт приемки товара");
    QString edNamberdok;
    QDate dtpDateDok;

    // Totals.
    QString edSummNoNds;
    QString edSummAll;
    QString edSummNDS;

    // Signer.
    QString edPost;
    QString edSurnameP;
    QString edNameP;
    QString edPatronymicP;

    // Mode boxes.
    bool cbMono = false;   // whole transport packages of one product
    bool cbNameWB = false; // codes matched to lines by product name
    bool cbOsu = false;    // volume-sort shipment

    // The table of goods, rows 1 .. RowCount-1 of sgEDO (the title row left out).
    std::vector<UpdLine> lines;

    // The main window's code rows; none when null.
    UpdCodeRows* codes = nullptr;
    // Holds the rows `codes` points at when the document carries its own copy of them.
    std::shared_ptr<UpdCodeRows> ownCodes;

    // The decimal separator the window writes its numbers with.
    QChar decimalSeparator = QLatin1Char(',');

    // The clock of ДатаИнфПр and ВремИнфПр.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // A new GUID in its registry form ("{…}"); empty when none can be made.
    std::function<QString()> newGuid = [] {
        return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    };
};
