#pragma once
#include "labels/LabelRender.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace labels {

// The preview of labels: one page of a renderer at a time, drawn when it is shown
// (a print job may have a hundred thousand pages), with zoom, page navigation and
// the print and PDF commands of the caller. Keys: PgUp/PgDn/Home/End turn pages,
// Ctrl+P prints, Esc closes.
//
// Opens at zoom 1.0 (real size at 96 dpi). The size and place the caller sets
// before exec() are kept; otherwise it opens at a size of its own.
class LabelPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // `renderer` outlives the window.
    explicit LabelPreviewWindow(LabelRenderer& renderer, QWidget* parent = nullptr);
    ~LabelPreviewWindow() override;

    // Run by the print and PDF buttons; a button whose command is unset is hidden.
    std::function<void()> onPrint;
    std::function<void()> onExportPdf;

    int pageCount() const;
    int currentPage() const { return m_page; } // from 0
    void setCurrentPage(int page);             // kept within the pages
    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // kept within kMinZoom..kMaxZoom
    // The zoom at which the whole page fits the visible area.
    double fitZoom() const;

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;

    QToolBar* toolBar;
    QAction* actPrint;
    QAction* actExportPdf;
    QAction* actZoomIn;
    QAction* actZoomOut;
    QAction* actZoom100;
    QAction* actZoomFit;
    QAction* actFirst;
    QAction* actPrior;
    QAction* actNext;
    QAction* actLast;
    QAction* actClose;
    QLineEdit* edPage;
    QLabel* lbPageCount;
    QLabel* lbZoom;
    QScrollArea* scrollArea;
    QLabel* pageView; // the page shown, as an image

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateCommands();
    void showPage();
    void applyZoom(double zoom, bool fit);
    void pageTyped();

    LabelRenderer& m_renderer;
    QAction* m_commandsSeparator;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fit = false;     // the zoom follows the window's size
    double m_shownDpi = -1; // of the image in pageView
    int m_shownPage = -1;
};

} // namespace labels
