/*
 * Draws text lines in a scroll area whose vertical bar counts lines and whose horizontal bar
 * counts pixels. setLines() stores the lines and their greatest length, updateScrollBars() turns
 * these and the font into ranges, and paintEvent() starts from the bars' positions. The ranges are
 * computed again after new lines, a resize or a font change.
 */
#include "fiscal/ReportView.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kMargin = 4;
}

ReportView::ReportView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The viewport is filled with the base colour before it is painted, so paintEvent() draws text
    // alone.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportView::setLines(const FileCRPT::ReportLines& lines)
{
    m_lines = lines;
    m_widest = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_widest = std::max(m_widest, m_lines.view(i).size());
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

int ReportView::topLine() const
{
    return verticalScrollBar()->value();
}

void ReportView::updateScrollBars()
{
    const QFontMetrics fm(font());
    const int lineHeight = std::max(1, fm.height());
    const int visible = std::max(1, (viewport()->height() - kMargin) / lineHeight);
    // With 100 lines and room for 20 the range ends at 80, so scrolling stops with the last line
    // at the bottom.
    verticalScrollBar()->setRange(0, std::max(0, int(m_lines.size()) - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const qsizetype width = m_widest * fm.horizontalAdvance(QLatin1Char('0')) + 2 * kMargin;
    horizontalScrollBar()->setRange(0, int(std::max<qsizetype>(0, width - viewport()->width())));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fm.horizontalAdvance(QLatin1Char('0')));
}

void ReportView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm(font());
    const int lineHeight = std::max(1, fm.height());
    const int x = kMargin - horizontalScrollBar()->value();
    int y = kMargin + fm.ascent();
    // y is the baseline, so y less the ascent is the line's top; a line cut by the lower edge is
    // still drawn.
    for (qsizetype i = verticalScrollBar()->value();
         i < m_lines.size() && y - fm.ascent() < viewport()->height(); ++i, y += lineHeight)
        p.drawText(x, y, m_lines.at(i));
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateScrollBars();
}
