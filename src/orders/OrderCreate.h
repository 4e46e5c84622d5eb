#pragma once
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class StringGrid;
}

// Order creation without a window: the checks of the new-order grid, the cost
// warning, the order bodies and the reading of the order station's answer. The
// routines take the form's values as parameters.
namespace OrderCreate {

// A refused check: the message and the grid line (row) to select, -1 for none.
struct Refusal
{
    QString message;
    int row = -1;
};

// The checks of the grid's lines in order: the line count, GTINs present and at
// most 14 characters (shorter ones are padded with leading zeros in the grid),
// quantities present, above 0 and at most 150 000.
std::optional<Refusal> CheckLines(platform::StringGrid& sgNew);

// Technical GTINs in the grid: the message and what the form does about it.
struct Technical
{
    QString message;
    // The method written into every line and chosen in cbMetod; empty for the set rule.
    QString forcedMethod;
    bool resetCodeType = false; // cbTipKM back to its first item
};
// `method` is cbMetod's text, `groupCaption` the main window's cbGrupp text. Writes
// the forced method into column 2 of every line when the method rule applies.
std::optional<Technical> CheckTechnical(platform::StringGrid& sgNew, const QString& method,
                                        const QString& groupCaption);

// The warning when the balance text ("Баланс: 12 345.67 руб.") does not cover 61
// kopecks per code of the grid; empty when it does.
QString CostWarning(const platform::StringGrid& sgNew, const QString& balanceText);

// The form's values the bodies are built from.
struct BodyOptions
{
    QString kodTG;
    QString method;            // cbMetod
    int paymentIndex = 0;      // cbOplata
    QString productionOrderId; // edID
    QString ownerInn;          // edProdInn
    QString templateId;
    bool ownerList = false; // the grid holds an imported card-owner list ("INN_EXCEL")
};

// One order: its JSON text and the grid lines (rows) it orders.
struct Body
{
    QString text;
    std::vector<int> rows;
};
struct Bodies
{
    std::vector<Body> bodies;
    QString message; // the card-owner list holds no owner's INN
};
// The bodies of the grid's lines, each of at most ten products: the card-owner list
// of toys by owner INN, otherwise the sets with attachments with their components
// first and then the ordinary lines.
Bodies BuildBodies(const platform::StringGrid& sgNew, const BodyOptions& options);

// An expected preparation time in milliseconds as the user reads it: "45 сек.",
// "10 мин."; "" when unreadable.
QString WaitTimeText(const QString& milliseconds);

// An accepted order's answer: the order id and the expected preparation time text.
struct Accepted
{
    QString orderId;
    QString expected;
};
Accepted ReadAccepted(const QString& answer);

} // namespace OrderCreate
