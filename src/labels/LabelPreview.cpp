/*
 * Shows rendered label pages one at a time in a dialog, with page navigation, zoom, and optional
 * print and PDF commands supplied as callbacks. Toolbar buttons, page keys and the page field lead
 * to setCurrentPage(), while zoom changes lead to applyZoom(). Both clamp their input, then call
 * showPage() for the picture and updateCommands() for the toolbar. The page index is zero-based
 * inside and one-based in the field. Showing the window draws the page for its screen, and in fit
 * mode resizing recomputes the zoom.
 */
#include "labels/LabelPreview.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace labels {

using platform::filterTypedKeys;
using platform::make;

namespace {

// At zoom 1.0 a page is drawn at this many logical pixels per inch; fitZoom() and showPage() must
// share the value, or a fitted page would miss the viewport size.
constexpr double kScreenDpi = 96;
constexpr int kPageMargin = 12; // pixels of background around the page

// The zoom steps of the zoom in and out buttons.
constexpr std::array<double, 12> kZoomSteps{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0};

QAction* toolAction(QToolBar* bar, const char* name, const QString& text, const QString& tip,
                    const QIcon& icon = {})
{
    // The text doubles as the button's face when no icon is given, because the toolbar is in
    // icon-only style.
    auto* action = bar->addAction(icon, text);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(tip);
    return action;
}

// Where a scroll bar stands, as a fraction of its range, so that a zoom keeps the
// same part of the page in view.
double scrollFraction(const QScrollBar* bar)
{
    // Range plus page step is the full length of the content, and value plus half a page step is
    // the centre of the view. With a range of 0 to 300, a page step of 100 and a value of 100, the
    // result is 150 / 400 = 0.375.
    const int span = bar->maximum() - bar->minimum() + bar->pageStep();
    return span > 0 ? (bar->value() + bar->pageStep() / 2.0) / span : 0.5;
}

void setScrollFraction(QScrollBar* bar, double fraction)
{
    // Reverses scrollFraction() with the bar's new range. If the content of that example doubles
    // to 800 pixels, 0.375 gives 300 - 50 = 250, so the same point stays centred. QScrollBar
    // clamps values outside its range.
    const int span = bar->maximum() - bar->minimum() + bar->pageStep();
    bar->setValue(int(std::lround(fraction * span - bar->pageStep() / 2.0)));
}

} // namespace

LabelPreviewWindow::LabelPreviewWindow(LabelRenderer& renderer, QWidget* parent)
    : QDialog(parent), m_renderer(renderer)
{
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(true);

    toolBar = make<QToolBar>(this, "toolBar");
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly); // buttons without an icon show their text
    actPrint = toolAction(toolBar, "actPrint", QStringLiteral("Печать"), QStringLiteral("Печать (Ctrl+P)"));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actExportPdf =
        toolAction(toolBar, "actExportPdf", QStringLiteral("Экспорт в PDF"), QStringLiteral("Экспорт в PDF"));
    // Kept as a member because updateCommands() hides it when neither callback is set.
    m_commandsSeparator = toolBar->addSeparator();
    actZoomOut = toolAction(toolBar, "actZoomOut", QStringLiteral("−"), QStringLiteral("Уменьшить"));
    lbZoom = make<QLabel>(toolBar, "lbZoom");
    lbZoom->setAlignment(Qt::AlignCenter);
    // Room for the widest text is reserved up front, so the buttons to the right do not shift as
    // the percentage changes.
    lbZoom->setMinimumWidth(lbZoom->fontMetrics().horizontalAdvance(QStringLiteral("0000%")));
    toolBar->addWidget(lbZoom);
    actZoomIn = toolAction(toolBar, "actZoomIn", QStringLiteral("+"), QStringLiteral("Увеличить"));
    actZoom100 =
        toolAction(toolBar, "actZoom100", QStringLiteral("1:1"), QStringLiteral("Реальный размер (100%)"));
    actZoomFit =
        toolAction(toolBar, "actZoomFit", QStringLiteral("По странице"), QStringLiteral("Страница целиком"));
    toolBar->addSeparator();
    actFirst = toolAction(toolBar, "actFirst", QString(), QStringLiteral("Первая страница (Home)"),
                          style()->standardIcon(QStyle::SP_MediaSkipBackward));
    actPrior = toolAction(toolBar, "actPrior", QString(), QStringLiteral("Предыдущая страница (PgUp)"),
                          style()->standardIcon(QStyle::SP_MediaSeekBackward));
    edPage = make<QLineEdit>(toolBar, "edPage");
    edPage->setAlignment(Qt::AlignRight);
    edPage->setToolTip(QStringLiteral("Номер страницы"));
    edPage->setMaximumWidth(edPage->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 10);
    // Seven digits stay well within the range of int, so a long number cannot overflow toInt() in
    // pageTyped().
    edPage->setMaxLength(7);
    filterTypedKeys(edPage, [](QChar c) { return c.isDigit() || !c.isPrint(); }); // Return and Esc pass
    toolBar->addWidget(edPage);
    lbPageCount = make<QLabel>(toolBar, "lbPageCount");
    lbPageCount->setText(QStringLiteral(" из %1 ").arg(pageCount()));
    toolBar->addWidget(lbPageCount);
    actNext = toolAction(toolBar, "actNext", QString(), QStringLiteral("Следующая страница (PgDn)"),
                         style()->standardIcon(QStyle::SP_MediaSeekForward));
    actLast = toolAction(toolBar, "actLast", QString(), QStringLiteral("Последняя страница (End)"),
                         style()->standardIcon(QStyle::SP_MediaSkipForward));
    toolBar->addSeparator();
    actClose = toolAction(toolBar, "actClose", QStringLiteral("Закрыть"), QStringLiteral("Закрыть (Esc)"));

    scrollArea = make<QScrollArea>(this, "scrollArea");
    scrollArea->setAlignment(Qt::AlignCenter);
    scrollArea->setBackgroundRole(QPalette::Dark);
    scrollArea->setFrameShape(QFrame::NoFrame);
    pageView = make<QLabel>(scrollArea, "pageView");
    pageView->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    scrollArea->setWidget(pageView);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(scrollArea, 1);

    connect(actPrint, &QAction::triggered, this, platform::guarded([this] {
                // The callback is tested at the moment of the click, since it may be assigned
                // after construction; an empty one is skipped.
                if (onPrint)
                    onPrint();
            }));
    connect(actExportPdf, &QAction::triggered, this, platform::guarded([this] {
                if (onExportPdf)
                    onExportPdf();
            }));
    connect(actZoomIn, &QAction::triggered, this, platform::guarded([this] {
                // Takes the first step above the current zoom, which need not be a step itself
                // after a fit: 0.6 goes to 0.75, and 0.75 goes to 1.0. The small tolerance keeps a
                // rounding difference from selecting the current step again.
                const auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                               [this](double z) { return z > m_zoom + 1e-6; });
                setZoom(step != kZoomSteps.end() ? *step : kMaxZoom);
            }));
    connect(actZoomOut, &QAction::triggered, this, platform::guarded([this] {
                // The same search from the large end: 0.6 goes to 0.5. Below the smallest step it
                // falls back to the lower limit.
                const auto step = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                               [this](double z) { return z < m_zoom - 1e-6; });
                setZoom(step != kZoomSteps.rend() ? *step : kMinZoom);
            }));
    connect(actZoom100, &QAction::triggered, this, platform::guarded([this] { setZoom(1.0); }));
    connect(actZoomFit, &QAction::triggered, this, platform::guarded([this] { applyZoom(fitZoom(), true); }));
    connect(actFirst, &QAction::triggered, this, platform::guarded([this] { setCurrentPage(0); }));
    // Stepping beyond either end is harmless, because setCurrentPage() clamps the index.
    connect(actPrior, &QAction::triggered, this, platform::guarded([this] { setCurrentPage(m_page - 1); }));
    connect(actNext, &QAction::triggered, this, platform::guarded([this] { setCurrentPage(m_page + 1); }));
    connect(actLast, &QAction::triggered, this,
            platform::guarded([this] { setCurrentPage(pageCount() - 1); }));
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    // editingFinished comes on Return and also when the field loses focus, so leaving the field
    // applies the typed number too.
    connect(edPage, &QLineEdit::editingFinished, this,
            platform::guarded(this, &LabelPreviewWindow::pageTyped));

    // Page keys work wherever the focus is; the page field keeps Home and End for
    // its own text.
    const auto pageKey = [this](QKeySequence key, QAction* action) {
        // The key triggers the toolbar action instead of changing the page itself, so key and
        // button share one guarded handler.
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
    };
    pageKey(QKeySequence(Qt::Key_PageUp), actPrior);
    pageKey(QKeySequence(Qt::Key_PageDown), actNext);
    pageKey(QKeySequence(Qt::Key_Home), actFirst);
    pageKey(QKeySequence(Qt::Key_End), actLast);

    resize(900, 700);
    // Must follow the creation of the toolbar widgets, which it dereferences. The page itself is
    // drawn later, in showEvent().
    updateCommands();
}

LabelPreviewWindow::~LabelPreviewWindow()
{
    // Closing hides the window, and the page field losing the focus then would
    // call back into this half-destroyed window.
    disconnect(edPage, nullptr, this, nullptr);
}

int LabelPreviewWindow::pageCount() const
{
    return m_renderer.pageCount();
}

void LabelPreviewWindow::setCurrentPage(int page)
{
    // The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs a
    // lower bound not above the upper one. With 5 pages, index 8 becomes 4 and -1 becomes 0.
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    showPage();
    updateCommands();
}

void LabelPreviewWindow::setZoom(double zoom)
{
    // An explicit zoom ends fit mode, so later resizing leaves it alone.
    applyZoom(zoom, false);
}

// Returns the largest zoom at which the whole page fits the viewport, or 1.0 if either size is
// empty. A 101.6 x 50.8 mm page is 384 x 192 pixels at zoom 1; with 768 x 600 pixels of room the
// ratios are 2.0 and 3.125, so the width decides and the result is 2.0. The zoom limits are
// applied in applyZoom(). The viewport is measured as if no scroll bars were shown, so bars
// currently visible do not affect the result.
double LabelPreviewWindow::fitZoom() const
{
    const QSizeF page = m_renderer.layout().pageSize() * (kScreenDpi / 25.4);
    // A pixel to spare, so that rounding never brings the scroll bars.
    const QSize room = scrollArea->maximumViewportSize() - QSize(2 * kPageMargin + 1, 2 * kPageMargin + 1);
    if (page.isEmpty() || room.isEmpty())
        return 1.0;
    return std::min(room.width() / page.width(), room.height() / page.height());
}

void LabelPreviewWindow::applyZoom(double zoom, bool fit)
{
    // Both fractions must be read before showPage() resizes the picture and changes the scroll
    // ranges; they are restored afterwards against the new ranges.
    const double h = scrollFraction(scrollArea->horizontalScrollBar());
    const double v = scrollFraction(scrollArea->verticalScrollBar());
    m_fit = fit;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    showPage();
    updateCommands();
    setScrollFraction(scrollArea->horizontalScrollBar(), h);
    setScrollFraction(scrollArea->verticalScrollBar(), v);
}

void LabelPreviewWindow::showPage()
{
    if (pageCount() == 0) {
        pageView->clear();
        // Marks nothing as shown, so that the next page is rendered even at an unchanged
        // resolution.
        m_shownPage = -1;
        return;
    }
    const double ratio = devicePixelRatioF();
    // Renders in physical pixels: zoom 1.5 on a screen with ratio 2 gives 96 * 1.5 * 2 = 288 dpi.
    // Setting the same ratio on the pixmap below brings its layout size back to 144 dpi in logical
    // pixels.
    const double dpi = kScreenDpi * m_zoom * ratio;
    // Skips the costly render when page and resolution are unchanged. These two values are the
    // whole test, so a redraw for another reason needs m_shownPage reset first.
    if (m_page == m_shownPage && dpi == m_shownDpi)
        return;
    QPixmap pixmap = QPixmap::fromImage(m_renderer.renderImage(m_page, dpi, LabelRenderer::Output::Screen));
    pixmap.setDevicePixelRatio(ratio);
    pageView->setPixmap(pixmap);
    // The scroll area does not resize its widget by itself here, so the label has to take the new
    // pixmap's size, margins included, for the scroll ranges to follow.
    pageView->adjustSize();
    m_shownPage = m_page;
    m_shownDpi = dpi;
}

void LabelPreviewWindow::updateCommands()
{
    // With no pages, count - 1 is -1, which also disables the next and last buttons while m_page
    // is 0.
    const int count = pageCount();
    actPrint->setVisible(bool(onPrint));
    actExportPdf->setVisible(bool(onExportPdf));
    m_commandsSeparator->setVisible(onPrint || onExportPdf);
    actPrint->setEnabled(count > 0);
    actExportPdf->setEnabled(count > 0);
    actFirst->setEnabled(m_page > 0);
    actPrior->setEnabled(m_page > 0);
    actNext->setEnabled(m_page < count - 1);
    actLast->setEnabled(m_page < count - 1);
    edPage->setEnabled(count > 0);
    // Rewriting the text also replaces a typed number that was out of range with the page really
    // shown.
    edPage->setText(count > 0 ? QString::number(m_page + 1) : QString());
    actZoomIn->setEnabled(m_zoom < kMaxZoom - 1e-6);
    actZoomOut->setEnabled(m_zoom > kMinZoom + 1e-6);
    lbZoom->setText(QStringLiteral("%1%").arg(std::lround(m_zoom * 100)));
}

void LabelPreviewWindow::pageTyped()
{
    bool ok = false;
    // Empty text fails the conversion and restores the current number. Typing 0 gives index -1,
    // which is clamped to the first page.
    const int number = edPage->text().toInt(&ok);
    if (ok)
        setCurrentPage(number - 1); // a number past the last page shows the last one
    else
        updateCommands(); // back to the page shown
}

void LabelPreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The commands may have been set after construction, and the screen decides
    // the pixel ratio.
    updateCommands();
    if (m_fit)
        applyZoom(fitZoom(), true);
    else
        showPage();
}

void LabelPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before the window is visible its layout is not settled, so fitting is left to showEvent().
    if (m_fit && isVisible())
        applyZoom(fitZoom(), true);
}

} // namespace labels
