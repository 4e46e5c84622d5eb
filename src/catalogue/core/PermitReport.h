#pragma once
#include <QColor>
#include <QList>
#include <QString>

// The report of a permit-document lookup, as lines with their look: what the
// permit-document window shows, prints and saves.
namespace PermitReport {

inline const QColor kBlack = QColor(0, 0, 0);
inline const QColor kRed = QColor(255, 0, 0);
inline const QColor kGreen = QColor(0, 128, 0);

struct Line
{
    QString text;
    QColor color = kBlack;
    int size = 10;
    bool bold = false;
    bool centred = false;
    bool operator==(const Line&) const = default;
};

// The heading word of a document type ("CONFORMITY_CERTIFICATE" …); empty for others.
QString Heading(const QString& type);

// The lines of the register's answer to rd/list: an empty line, then per document its
// heading, product type, status line (green while in force), the dates and parties,
// the product and its article; the register's errors in red; "Ошибка в структуре
// принятых данных" in red for an answer of neither.
QList<Line> Build(const QString& answer);

} // namespace PermitReport
