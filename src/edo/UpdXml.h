#pragma once
#include "edo/EdoTables.h"
#include "edo/UpdDocument.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

// The pieces both UPD writers build their text from.
namespace updxml {

// The document names both formats write, and OZON's INN, which changes what they write
// for that buyer.
inline const QString kShipment = QStringLiteral("Документ об отгрузке товаров (выполнении работ), передаче "
                                                "имущественных прав (документ об оказании услуг)");
inline const QString kInvoiceAndShipment = QStringLiteral(
    "Счет-фактура и документ об отгрузке товаров (выполнении работ), передаче имущественных прав "
    "(документ об оказании услуг)");
inline const QString kOzonInn = QStringLiteral("7704217370");

// The declaration of every UPD file the program writes: its bytes are windows-1251.
inline const QString kDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="windows-1251"?>)");

// The text with exactly one XML declaration, one naming windows-1251, and a line feed
// before its first markup. A single declaration that names windows-1251 is kept as it
// is written; any other (the declaration of the file the text was made from, which may
// name UTF-8, or more than one) gives way to kDeclaration. A byte-order mark and blanks
// in front are dropped.
QString cp1251Declared(const QString& text);

// A value for an attribute or element text: escaped, and the control characters that
// XML cannot carry left out (a tab, line feed or carriage return as a character
// reference, so the parser gives it back instead of a blank).
QString value(const QString& text);

// A start tag built attribute by attribute, in the order they are added.
class Tag
{
public:
    explicit Tag(QStringView name);
    // An attribute whose value is escaped.
    Tag& a(QStringView name, const QString& text);
    // An attribute whose value is a fixed text, written as it stands.
    Tag& fixed(QStringView name, QStringView text);
    QString open() const;        // <Name a="…">
    QString empty() const;       // <Name a="…"/>
    QString emptySpaced() const; // <Name a="…" />
    const QString& start() const { return m_text; }

private:
    QString m_text;
};

// The document text: lines of blanks and text, each ended by a line feed.
class Text
{
public:
    void line(int indent, const QString& text);
    QString& text() { return m_text; }

private:
    QString m_text;
};

// The key a line is made by: a transport-package code (18 or 20 characters) is its own
// key, any other code its GTIN at characters 3 to 16.
QString codeKey(const QString& code);

// The product name a line and a code of an act are matched by: trimmed, with the right
// double quotation mark and "&quot;" as plain quotes, as the act's lines show them
// while the code grid keeps the act's own spelling.
QString nameKey(const QString& name);

// The main window's codes by the lines they belong to, built once per document: by key
// (each code once, in grid order), by product name (nameKey), and the rows holding a
// transport-package code by product name.
struct CodeIndex
{
    QHash<QString, QStringList> byKey;
    QHash<QString, QStringList> byName;
    QHash<QString, std::deque<int>> packagesByName;
    // The codes the lines have written so far, so that a code no line took is found.
    QSet<QString> written;

    explicit CodeIndex(const UpdDocument& doc);
};

// Takes the next package of the line's name in whole-package mode and marks its row in
// the code grid with "_" + the line's row number; -1 when none is left. The marks are
// kept in `marks` (row, old name) so that a refused document can take them back.
int takePackage(UpdDocument& doc, CodeIndex& index, const UpdLine& line, int rowNumber,
                std::vector<std::pair<int, QString>>& marks);
void undoMarks(UpdDocument& doc, const std::vector<std::pair<int, QString>>& marks);

// The refusal of a line in whole-package mode.
QString noPackageMessage(int rowNumber, const UpdLine& line);

// The GUID rule of the file id: the registry form without its braces, in lower case.
QString fileGuid(const UpdDocument& doc);

// The name of a person: surname, first name, and the patronymic when there is one.
QString fio(const QString& surname, const QString& firstName, const QString& patronymic);

// A party's identification as both formats write it for the buyer: an entrepreneur
// (12-digit INN) by name, an organisation by INN, KPP and name.
void partyIdent(Text& out, const UpdParty& p);

// A party block: the element, its identification and the address text given.
void partyBlock(Text& out, const QString& element, const UpdParty& p, const QString& address);

// The reason of withdrawal (values 1 to 4 of the document's choice), when one is chosen.
void withdrawalReason(Text& out, const UpdDocument& doc);

// The excise and tax of a line; the tax text is already written with a dot.
void exciseAndTax(Text& out, const UpdLine& line, const QString& vat);

// The document's totals; the texts are already written with a dot.
void totals(Text& out, const QString& withoutVat, const QString& withVat, const QString& vat, bool hasVat);

// A line of goods in whole-package mode: its start tag with the GTIN and the next
// package of its name; false when none is left (the marks are then taken back by the
// caller).
bool packageDetails(Text& out, UpdDocument& doc, CodeIndex& index, const UpdLine& line, int rowNumber,
                    std::vector<std::pair<int, QString>>& marks, Tag start);

// The codes of a line, by product name (the act's own names) or by key, as package
// numbers or single codes; a code of one of packageLengths is a package.
void codeList(Text& out, const UpdDocument& doc, CodeIndex& index, const UpdLine& line,
              std::initializer_list<int> packageLengths);

// The refusal of a document whose lines left out codes of the source (a line deleted, a
// name that matches no line); empty when every code is on a line. A document that
// lists codes must carry each of them: one missing would leave the goods unshipped in
// the operator's system while the window counted them.
QString unlistedCodesMessage(const CodeIndex& index);

// OZON's product id of a line, written for OZON as buyer.
void ozonProductId(Text& out, const UpdDocument& doc, const UpdLine& line);

} // namespace updxml
