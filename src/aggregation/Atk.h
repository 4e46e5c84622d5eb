#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QDate;

// The aggregated customs code (ATK): 25 characters that hold the participant's INN.
// Its three operator documents and the formation file for the personal account.
namespace Atk {

inline constexpr int kLength = 25;

enum class Fault
{
    None,
    Empty,
    Length,     // not exactly 25 characters
    OtherOwner, // does not hold the participant's INN
};
// The check of an ATK against the participant's INN (both trimmed by the caller).
Fault check(const QString& atk, const QString& inn);

// "trade_participant_inn", "products_list": [{"ki": code}].
QByteArray aggregation(const QString& inn, const QStringList& codes);
// "trade_participant_inn", "atk", "transformation_type" ADDING or REMOVING,
// "products_list": [{"ki": code}].
QByteArray transformation(const QString& inn, const QString& atk, bool adding, const QStringList& codes);
// "trade_participant_inn", "products_list": [{"atk": atk}].
QByteArray disaggregation(const QString& inn, const QString& atk);

// The formation file: "atk_aggregation" version 1 with the INN and one
// packing_product per code, indented by 4, 8 and 12 blanks, CR LF line ends. Text is
// escaped, and a code is carried in CDATA sections split wherever it holds "]]>".
QByteArray formationXml(const QString& inn, const QStringList& codes);

// The file name proposed for the formation file.
QString proposedFileName(const QString& inn, const QDate& today);

} // namespace Atk
