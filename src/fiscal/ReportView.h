#pragma once
#include "fiscal/ReportLines.h"

#include <QAbstractScrollArea>

// A read-only view of a report's lines in a monospaced font. It paints only the lines
// in sight, so a report of millions of lines shows at once and scrolls freely.
class ReportView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    void setLines(const FileCRPT::ReportLines& lines);
    const FileCRPT::ReportLines& lines() const { return m_lines; }
    void clear() { setLines({}); }
    // The line shown at the top.
    int topLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateScrollBars();

    FileCRPT::ReportLines m_lines;
    qsizetype m_widest = 0;
};
