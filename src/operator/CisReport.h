#pragma once
#include "operator/OperatorToken.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

// The text report about one marking code that the code-information window shows:
// lines with the character size and colour in effect when each was written. A
// colour stays in effect for the lines after it until the next change.
namespace CisReport {

inline const QColor kDefault = QColor(0, 0, 0);
inline const QColor kRed = QColor(255, 0, 0);
inline const QColor kMaroon = QColor(128, 0, 0);
inline const QColor kGreen = QColor(0, 128, 0);

struct Line
{
    QString text;
    QColor color;
    int size = 8;
    bool operator==(const Line&) const = default;
};

struct Report
{
    QList<Line> lines;
    QColor color = kDefault; // in effect for the next line
    int size = 8;

    void add(const QString& text); // a text with CR LF becomes several lines
    QString plainText() const;     // the lines joined by CR LF
};

// "yyyy-mm-ddThh:mm…" → "dd.mm.yyyy" + separator + "hh:mm"; positions beyond the end
// of a shorter text give nothing.
QString DateTimeText(const QString& iso, const QString& separator);

// The information report from the answer of cises/info for `code` (as the caller has
// it): clears the report first. eanText receives characters 4 to 16 of the code.
void PrintInfoOneCis(Report& report, const QString& answer, const QString& code, QString& eanText);

// Appends the history report from the answer of cises/history; docLookup gives the
// status answer of a document id (DocSubmission::GetDocForId without body), asked once per
// entry.
void PrintHistoryCis(Report& report, const QString& answer,
                     const std::function<SUZ_Unit::TrueApiAnswer(const QString& id)>& docLookup);

} // namespace CisReport
