#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
struct XlsxSheet;
}

// The operator's aggregation, transformation and disaggregation documents, and what
// the package tab reads: the package types, the packages of an aggregation table, a
// mass-aggregation sheet, package contents and package lists from the operator.
// Every document is written by the JSON writer without blanks, keys in the
// operator's order, as UTF-8.
namespace AggregationDocs {

// The package types of the tab, by their captions.
inline const QString kGroup = QStringLiteral("Групповая упаковка (КИГУ)");
inline const QString kSscc = QStringLiteral("Транспортная упаковка (SSCC)");
inline const QString kKitu = QStringLiteral("Транспортная упаковка (КИТУ)");
inline const QString kSet = QStringLiteral("Набор (КИН)");

// "unitSerialNumberType" of a package type: PRODUCT_SET, GROUP, or BOX for both
// transport types.
QString serialNumberType(const QString& packageType);
// Whether a package code of that length fits the type: 18 or 20 for an SSCC, 18 to
// 74 for a transport package, 24, 25, 31 or 38 for a group package and a set.
bool packageLengthFits(const QString& packageType, qsizetype length);

// A package of an aggregation table and its rows, in grid order.
struct Package
{
    QString code;
    QList<int> rows;
};
// The packages of a table's package column (codes trimmed), each once, in the order
// of their first row, with all their rows wherever they stand. Empty codes are no
// package.
QList<Package> listPackages(const QStringList& packageColumn);

// One aggregation unit: the package and its content codes.
struct Unit
{
    QString package;
    QStringList codes;
};

// "participantId", "aggregationUnits": [{unitSerialNumber, aggregationType
// "AGGREGATION", unitSerialNumberType, sntins}].
QByteArray aggregation(const QString& inn, const QString& unitType, const QList<Unit>& units);
// "participant_inn", "reaggregation_type" ADDING or REMOVING, "uit_uitu_list" with
// {"kitu": code} for codes of 18 or 20 characters and {"uit_uitu": code} for others,
// "uitu" the package.
QByteArray reaggregation(const QString& inn, bool adding, const QString& package, const QStringList& codes);
// "participant_inn", "products_list": [{"uitu": package}].
QByteArray disaggregation(const QString& inn, const QStringList& packages);

// A row of a mass-aggregation sheet: content and package code, and their tails.
struct SheetRow
{
    QString content;
    QString package;
    QString contentTail;
    QString packageTail;
};
// The rows of a sheet whose first two columns both hold more than 17 characters.
// "_x001D_" in any case stands for the group separator: the tail of a code, from its
// first separator on, moves to the tail column; without one the sheet's third and
// fourth columns are the tails.
QList<SheetRow> readSheet(const platform::XlsxSheet& sheet);

// The contents of packages from the short code information answer: one row per
// child of a package with children (content code, package code, status text,
// extended status text, package type text).
enum class ContentsFault
{
    None,
    Unreadable, // not a JSON array, or an empty one
    NoPackages, // no package with children
};
ContentsFault packageContents(const QString& answer, QList<QStringList>& rows);

// The message that names the first package row (numbers from 1) of each forbidden
// status ("СПИСАН", "РАСФОРМИРОВАН") in the status column; empty when there is none.
QString forbiddenStatuses(const QStringList& statusColumn);

// The package codes of one "generalPackageType" in a package search answer, in
// answer order; `found` is the number of elements of its "result" array, -1 when
// the answer has no such array.
struct PackageSearch
{
    int found = -1;
    QStringList codes;
};
PackageSearch packagesOfType(const QString& answer, const QString& type);

// The "error_message" of an answer; empty when it has none.
QString errorMessage(const QString& answer);

} // namespace AggregationDocs
