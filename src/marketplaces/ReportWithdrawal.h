#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The withdrawal of a checked sales report's codes as distance sales: one operator
// document ("LK_RECEIPT", action "DISTANCE") per receipt, the texts of its creation
// and processing, and the protocol file.
namespace ReportWithdrawal {

using Table = QList<QStringList>;

// The report grid's columns read and written here.
enum Column
{
    Code = 1,
    Receipt = 5,
    ReceiptDate = 6,
    Kkt = 7,
    Price = 8,
    Group = 12,
    Created = 14,
    Processed = 15
};
inline constexpr int kColumns = 16;
inline const QString kMore = QStringLiteral("+");

// The rows of one receipt: same number, date, cash register and product group; the
// first row carries the document.
struct ReceiptRows
{
    int first = 0;
    QList<int> rows; // the first one included, in grid order
};
QList<ReceiptRows> receipts(const Table& rows);

struct Place
{
    QString inn;
    QString fias;
    QString kpp;
};
struct Product
{
    QString cis;
    qint64 cost = 0; // kopecks
};
// The document, compact, keys in the operator's order; "kpp" only for an
// organisation (an INN of 10 characters), "fias_id" and "kpp" only when given.
QByteArray document(const QDate& date, const QString& number, const Place& place,
                    const QList<Product>& products);

// Texts of column 14.
inline const QString kNoServer = QStringLiteral("Сервер честного знака не доступен или отсутствует интернет");
QString createdText(const QString& id, const QDate& date);
QString refusedText(const QString& error);
// A receipt not sent: the price of its row `row` (counted from 1) is empty or no
// number, and a sale is never withdrawn at a price it did not have.
QString withoutPriceText(const QString& price, int row);
// The document id of a creation text; empty for any other text (a failure's).
QString documentIdOf(const QString& created);

// Texts of column 15: the operator's answer about one document (code 200), and any
// other answer.
QString statusText(const QString& answer);
QString refusalText(const QString& answer);

// "Protokol_WB_" or "Protokol_OZON_", the day, ".txt".
QString protocolFileName(bool wildberries, const QDate& day);

} // namespace ReportWithdrawal
