/*
 * Lets a user edit a label template in a modal dialog that pairs a drawing canvas with property
 * panels. The dialog edits its own copy of the template, which the canvas shares, and copies it
 * back to the caller's template only after a successful save. The canvas owns the selected index;
 * the dialog follows its signals to refresh the panels and looks the object up again in each
 * handler. Whatever changes the template must then call templateChanged(), which marks the
 * rendered image stale for the next paint. While code fills the panels, m_updating keeps the edit
 * handlers from writing displayed values back.
 */
#include "labels/LabelDesigner.h"

#include "labels/LabelRender.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace labels {

using platform::Button;
using platform::make;
using platform::ModalResult;
using platform::MsgType;
using platform::prompt;
using platform::withExtension;

namespace {

constexpr double kMarginPx = 16; // grey border around the label
constexpr double kHandlePx = 7;  // side of a resize handle
constexpr double kMinSizeMm = 1; // smallest size a handle leaves
// A screen pixel counts as 1/96 inch, so 100 % zoom is about 3.78 pixels per millimetre.
constexpr double kScreenPxPerMm = 96.0 / 25.4;
// Keep these ascending: the constructor walks them in order and keeps the last one at which the
// label fits.
constexpr int kZoomPercents[] = {100, 150, 200, 300, 400, 600, 800};

const QColor kSelection(0, 110, 210);

// Positions move on a 0.1 mm grid.
double snap(double mm)
{
    // Rounds to the nearest tenth, so 12.34 becomes 12.3.
    return std::round(mm * 10.0) / 10.0;
}

// Millimetres kept to the precision the template files keep, so that a template
// written and read again compares equal.
double clean(double mm)
{
    // Arithmetic on edges leaves errors in the last bits, for example in 10.3 - 0.1; rounding to
    // four decimals removes them before values are stored or compared.
    return std::round(mm * 10000.0) / 10000.0;
}

// The four predicates say which edges a handle drags. A corner satisfies two of them, one
// horizontal and one vertical, so a resize treats both axes independently; a side handle satisfies
// just one.
bool movesLeft(LabelDesignerCanvas::Handle h)
{
    return h == LabelDesignerCanvas::TopLeft || h == LabelDesignerCanvas::Left ||
           h == LabelDesignerCanvas::BottomLeft;
}
bool movesRight(LabelDesignerCanvas::Handle h)
{
    return h == LabelDesignerCanvas::TopRight || h == LabelDesignerCanvas::Right ||
           h == LabelDesignerCanvas::BottomRight;
}
bool movesTop(LabelDesignerCanvas::Handle h)
{
    return h == LabelDesignerCanvas::TopLeft || h == LabelDesignerCanvas::Top ||
           h == LabelDesignerCanvas::TopRight;
}
bool movesBottom(LabelDesignerCanvas::Handle h)
{
    return h == LabelDesignerCanvas::BottomLeft || h == LabelDesignerCanvas::Bottom ||
           h == LabelDesignerCanvas::BottomRight;
}

// Opposite handles share a cursor because they stretch the object along the same line.
Qt::CursorShape handleCursor(LabelDesignerCanvas::Handle h)
{
    switch (h) {
    case LabelDesignerCanvas::TopLeft:
    case LabelDesignerCanvas::BottomRight:
        return Qt::SizeFDiagCursor;
    case LabelDesignerCanvas::TopRight:
    case LabelDesignerCanvas::BottomLeft:
        return Qt::SizeBDiagCursor;
    case LabelDesignerCanvas::Top:
    case LabelDesignerCanvas::Bottom:
        return Qt::SizeVerCursor;
    case LabelDesignerCanvas::Left:
    case LabelDesignerCanvas::Right:
        return Qt::SizeHorCursor;
    case LabelDesignerCanvas::NoHandle:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

// ---- canvas -------------------------------------------------------------------

LabelDesignerCanvas::LabelDesignerCanvas(LabelTemplate& edited, QWidget* parent)
    : QWidget(parent), m_template(edited)
{
    // Strong focus lets the canvas receive the arrow and Delete keys by click or Tab. Mouse
    // tracking delivers moves with no button held, which the hover cursor needs. The opaque
    // attribute tells Qt not to clear the background, so paintEvent must cover the whole widget.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(sizeHint());
}

void LabelDesignerCanvas::setZoom(double pixelsPerMm)
{
    // Zero must not get through, since toMm() divides by the zoom. An unchanged zoom returns early
    // and spares a new rendering.
    if (pixelsPerMm <= 0 || pixelsPerMm == m_zoom)
        return;
    m_zoom = pixelsPerMm;
    // The cached image is rendered at the zoom's resolution and the widget's size depends on it,
    // so a zoom change needs the same refresh as an edit.
    templateChanged();
}

QPointF LabelDesignerCanvas::toPixel(const QPointF& mm) const
{
    // At a zoom of 4 pixels per millimetre, 10 mm lands at 16 + 10 * 4 = 56 pixels. toMm() is the
    // exact inverse, and the two must change together or clicks miss what is drawn.
    return QPointF(kMarginPx + mm.x() * m_zoom, kMarginPx + mm.y() * m_zoom);
}

QPointF LabelDesignerCanvas::toMm(const QPointF& pixel) const
{
    return QPointF((pixel.x() - kMarginPx) / m_zoom, (pixel.y() - kMarginPx) / m_zoom);
}

QSizeF LabelDesignerCanvas::labelSize() const
{
    // The size of one label, not of the page. An explicit column width wins; otherwise the width
    // between the margins is shared among the columns: a 210 mm page with 10 mm margins and two
    // columns gives 95 mm. Both sides are at least 1 mm, so the canvas keeps a drawable area
    // whatever the margins are.
    const LabelTemplate& t = m_template;
    double width = t.pageWidth - t.leftMargin - t.rightMargin;
    if (t.columnWidth > 0)
        width = t.columnWidth;
    else if (t.columns > 1)
        width /= t.columns;
    return QSizeF(std::max(1.0, width), std::max(1.0, t.bandHeight));
}

QRectF LabelDesignerCanvas::objectRect(int index) const
{
    // An index out of range, including the -1 of an empty selection, gives an empty rectangle;
    // mousePressEvent() relies on that when it records the start of a drag.
    if (index < 0 || index >= int(m_template.objects.size()))
        return {};
    const LabelObject& o = m_template.objects[size_t(index)];
    QRectF r = o.rect;
    // A bottom-aligned object is placed by the band height and its stored top is not used: in a 40
    // mm band a 5 mm high object sits at 35 mm. Hit testing, frames and handles must therefore use
    // this rectangle rather than the stored one.
    if (o.alignBottom)
        r.moveTop(m_template.bandHeight - r.height());
    return r;
}

QRectF LabelDesignerCanvas::pixelRect(const QRectF& mm) const
{
    return QRectF(toPixel(mm.topLeft()), toPixel(mm.bottomRight()));
}

int LabelDesignerCanvas::objectAt(const QPointF& pixel) const
{
    // Searches from the end of the list, so where objects overlap the later one is picked. Hidden
    // objects can be picked too.
    for (int i = int(m_template.objects.size()) - 1; i >= 0; --i) {
        QRectF r = pixelRect(objectRect(i));
        // A line has no width or no height: give it a few pixels to be caught by.
        if (r.width() < 6)
            r.adjust(-(6 - r.width()) / 2, 0, (6 - r.width()) / 2, 0);
        // The widening is centred: a box 2 pixels high grows by 2 on each side to 6. The extra
        // size serves hit testing only and does not reach the template.
        if (r.height() < 6)
            r.adjust(0, -(6 - r.height()) / 2, 0, (6 - r.height()) / 2);
        if (r.contains(pixel))
            return i;
    }
    return -1;
}

QPointF LabelDesignerCanvas::handlePosition(Handle handle) const
{
    // Needs a selection to be meaningful; handleAt() and paintEvent() check for one before
    // calling.
    const QRectF r = pixelRect(objectRect(m_selected));
    switch (handle) {
    case TopLeft:
        return r.topLeft();
    case Top:
        return QPointF(r.center().x(), r.top());
    case TopRight:
        return r.topRight();
    case Right:
        return QPointF(r.right(), r.center().y());
    case BottomRight:
        return r.bottomRight();
    case Bottom:
        return QPointF(r.center().x(), r.bottom());
    case BottomLeft:
        return r.bottomLeft();
    case Left:
        return QPointF(r.left(), r.center().y());
    case NoHandle:
        break;
    }
    return {};
}

LabelDesignerCanvas::Handle LabelDesignerCanvas::handleAt(const QPointF& pixel) const
{
    if (m_selected < 0)
        return NoHandle;
    // The catch area reaches 4.5 pixels from the handle's centre in each direction, one more than
    // the drawn square.
    const double reach = kHandlePx / 2 + 1;
    // Relies on the enumerators from TopLeft to Left being contiguous and NoHandle lying outside
    // them. On an object so small that handles overlap, the first in enumeration order wins.
    for (int h = TopLeft; h <= Left; ++h) {
        const QPointF c = handlePosition(Handle(h));
        if (std::abs(pixel.x() - c.x()) <= reach && std::abs(pixel.y() - c.y()) <= reach)
            return Handle(h);
    }
    return NoHandle;
}

void LabelDesignerCanvas::setSelected(int index)
{
    // Any index that names no object means no selection.
    if (index < -1 || index >= int(m_template.objects.size()))
        index = -1;
    // This return ends the round trip between canvas and object list: the window answers
    // selectionChanged by setting the list row, and a repeated selection emits nothing.
    if (index == m_selected)
        return;
    m_selected = index;
    // A drag belongs to the object it began on, so a new selection cancels it. mousePressEvent()
    // has to set its drag mode after calling this. The cached image stays valid, because the
    // selection is painted over it.
    m_drag = Drag::None;
    update();
    emit selectionChanged(index);
}

void LabelDesignerCanvas::templateChanged()
{
    m_dirty = true;
    // Only an index past the end is caught here. If an earlier object is removed, the index would
    // silently point at a neighbour, so code that removes objects must clear the selection itself.
    if (m_selected >= int(m_template.objects.size()))
        setSelected(-1);
    // The scroll area resizes the canvas to its viewport, and it is the minimum size that makes
    // scroll bars appear when the label is larger.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize LabelDesignerCanvas::sizeHint() const
{
    // A 58 × 40 mm label at zoom 4 needs 232 × 160 pixels plus 16 on each side: 264 × 192.
    // Rounding up keeps a fractional pixel from cutting the border.
    const QSizeF s = labelSize() * m_zoom;
    return QSize(int(std::ceil(s.width() + 2 * kMarginPx)), int(std::ceil(s.height() + 2 * kMarginPx)));
}

void LabelDesignerCanvas::renderLabel()
{
    const QSizeF size = labelSize() * m_zoom;
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    QImage image(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    // The image's resolution is the zoom, so that fonts given in points come out
    // at their printed size on the label.
    const int dotsPerMeter = int(std::lround(m_zoom * 1000));
    // Zoom 4 gives 4000 dots per metre, so a 10 point font, about 3.5 mm, comes out about 14
    // pixels high. The resolution is set before the painter opens on the image.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A bar code whose text holds field references often cannot encode the
    // reference itself: a light hatch under it keeps its box visible.
    for (int i = 0; i < int(m_template.objects.size()); ++i) {
        // Done before the translation below, because objectRect() counts from the label's corner
        // and not the page's, and before the renderer runs, so that a symbol it does draw lies
        // over the hatch.
        const LabelObject& o = m_template.objects[size_t(i)];
        if (o.visible && (o.kind == LabelObjectKind::Barcode || o.kind == LabelObjectKind::Barcode2D) &&
            o.text.contains(QLatin1Char('['))) {
            const QRectF r = objectRect(i);
            painter.fillRect(QRectF(r.topLeft() * m_zoom, r.size() * m_zoom),
                             QBrush(QColor(190, 190, 190), Qt::BDiagPattern));
        }
    }
    // The renderer places label 0 after the page margins.
    painter.translate(-m_template.leftMargin * m_zoom, -m_template.topMargin * m_zoom);
    // The field lookup answers with the field's own name in brackets, so the design shows
    // references such as [Name] where a printed label has data.
    LabelRenderer renderer(
        m_template, 1, [](const QString& field, int) { return QLatin1Char('[') + field + QLatin1Char(']'); });
    renderer.renderPage(painter, 0, m_zoom, LabelRenderer::Output::Screen);
    // The painter is closed before the image is copied to the member; QImage shares its pixels,
    // and sharing them while a painter is still active would force a deep copy.
    painter.end();
    m_image = image;
    m_dirty = false;
}

void LabelDesignerCanvas::paintEvent(QPaintEvent*)
{
    // Rendering is put off until here, so several edits between two paints cost one rendering, and
    // hovering or selecting costs none.
    if (m_dirty)
        renderLabel();
    QPainter p(this);
    // Fills the entire widget, as the opaque paint attribute set in the constructor demands.
    p.fillRect(rect(), QColor(200, 204, 208));
    const QRectF band = pixelRect(QRectF(QPointF(0, 0), labelSize()));
    p.fillRect(band.translated(3, 3), QColor(0, 0, 0, 50));
    p.drawImage(band.topLeft(), m_image);

    // A band taller than the page's printable height: the part that falls off the page.
    const double printable = m_template.pageHeight - m_template.topMargin - m_template.bottomMargin;
    // With a 40 mm page, 2 mm margins above and below and a 40 mm band, 36 mm are printable and
    // the last 4 mm get the hatch. Margins that leave no printable height skip the mark.
    if (printable > 0 && printable < labelSize().height()) {
        const QRectF off(toPixel(QPointF(0, printable)), band.bottomRight());
        p.fillRect(off, QBrush(QColor(220, 80, 80, 110), Qt::FDiagPattern));
    }
    // A pen of width 0 is cosmetic in Qt: one pixel wide at any scale.
    p.setPen(QPen(QColor(90, 90, 90), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(band);

    // Every object's frame; hidden objects get a dashed one so they can still be found.
    for (int i = 0; i < int(m_template.objects.size()); ++i) {
        const bool hidden = !m_template.objects[size_t(i)].visible;
        QPen pen(hidden ? QColor(150, 110, 40) : QColor(160, 160, 160), 0,
                 hidden ? Qt::DashLine : Qt::DotLine);
        p.setPen(pen);
        p.drawRect(pixelRect(objectRect(i)));
    }

    // Painted last, so the blue frame and the handles stay visible over the dotted frames of
    // neighbouring objects.
    if (m_selected >= 0) {
        p.setPen(QPen(kSelection, 0));
        p.drawRect(pixelRect(objectRect(m_selected)));
        p.setBrush(kSelection);
        p.setPen(QPen(Qt::white, 0));
        for (int h = TopLeft; h <= Left; ++h) {
            const QPointF c = handlePosition(Handle(h));
            p.drawRect(QRectF(c.x() - kHandlePx / 2, c.y() - kHandlePx / 2, kHandlePx, kHandlePx));
        }
    }
}

void LabelDesignerCanvas::setObjectRect(int index, const QRectF& mm)
{
    // The index is not checked here; callers pass the selection only after testing that there is
    // one.
    LabelObject& o = m_template.objects[size_t(index)];
    const QRectF r(clean(mm.left()), clean(mm.top()), clean(mm.width()), clean(mm.height()));
    // Mouse moves arrive far more often than the snapped position changes. Leaving here when
    // nothing changed avoids a new rendering and a signal for each of them.
    if (r == o.rect)
        return;
    o.rect = r;
    templateChanged();
    // Emitted after the template holds the new rectangle, because the window answers by reading
    // the object back into its number boxes.
    emit geometryEdited(index);
}

void LabelDesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    // Handles are tried before objects: they stick out past the selected object's edge and may lie
    // over a neighbour, which would otherwise take the click.
    m_handle = handleAt(pos);
    if (m_handle != NoHandle) {
        m_drag = Drag::Resize;
    } else {
        // A click on empty ground clears the selection. The drag mode is set afterwards because a
        // change of selection resets it.
        setSelected(objectAt(pos));
        m_drag = m_selected >= 0 ? Drag::Move : Drag::None;
    }
    // The press point and the starting rectangle stay fixed for the whole drag. Each move is
    // worked out from them and not from the previous move, so rounding to the grid does not add
    // up.
    m_pressMm = toMm(pos);
    m_startRect = objectRect(m_selected);
}

void LabelDesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // Also covers a release that never reached this widget: without the left button held, the drag
    // ends and the event only updates the cursor.
    if (m_drag == Drag::None || m_selected < 0 || !(event->buttons() & Qt::LeftButton)) {
        m_drag = Drag::None;
        updateCursor(pos);
        return;
    }
    const QPointF delta = toMm(pos) - m_pressMm;
    QRectF r = m_startRect;
    if (m_drag == Drag::Move) {
        // The resulting position is snapped, not the distance moved. An object at 3.27 mm dragged
        // by 1.02 mm goes to 4.29 and lands on 4.3, so objects off the grid return to it.
        r.moveTo(snap(r.left() + delta.x()), snap(r.top() + delta.y()));
    } else {
        double left = r.left();
        double top = r.top();
        double right = r.right();
        double bottom = r.bottom();
        // An edge cannot pass its opposite one: with left at 5 and right at 10, dragging left to
        // 9.8 gives min(9.8, 10 - 1) = 9 and keeps 1 mm. The edges the handle does not move stay
        // unsnapped. A line of zero width becomes at least 1 mm wide when a left or right handle
        // moves.
        if (movesLeft(m_handle))
            left = std::min(snap(left + delta.x()), right - kMinSizeMm);
        if (movesRight(m_handle))
            right = std::max(snap(right + delta.x()), left + kMinSizeMm);
        if (movesTop(m_handle))
            top = std::min(snap(top + delta.y()), bottom - kMinSizeMm);
        if (movesBottom(m_handle))
            bottom = std::max(snap(bottom + delta.y()), top + kMinSizeMm);
        r = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    setObjectRect(m_selected, r);
}

void LabelDesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // There is nothing to commit on release, since each move has already written the rectangle to
    // the template.
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::None;
    updateCursor(event->position());
}

void LabelDesignerCanvas::updateCursor(const QPointF& pixel)
{
    // Asks in the same order as mousePressEvent(), so the cursor announces what a press at this
    // point would do.
    const Handle h = handleAt(pixel);
    if (h != NoHandle)
        setCursor(handleCursor(h));
    else if (objectAt(pixel) >= 0)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void LabelDesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    if (m_selected < 0) {
        // The base class ignores the event, which passes it on to the parents, so keys such as
        // Escape still reach the dialog. The default case below does the same.
        QWidget::keyPressEvent(event);
        return;
    }
    // One step of the 0.1 mm grid, or a whole millimetre with Shift.
    const double step = event->modifiers() & Qt::ShiftModifier ? 1.0 : 0.1;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = QPointF(-step, 0);
        break;
    case Qt::Key_Right:
        by = QPointF(step, 0);
        break;
    case Qt::Key_Up:
        by = QPointF(0, -step);
        break;
    case Qt::Key_Down:
        by = QPointF(0, step);
        break;
    case Qt::Key_Delete:
        // The canvas only asks for the deletion. The window carries it out, because its object
        // list has to be rebuilt as well.
        emit deleteRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    QRectF r = objectRect(m_selected);
    // Snapping after the step brings an off-grid object back: 3.27 moved right by 0.1 is 3.37 and
    // becomes 3.4.
    r.moveTo(snap(r.left() + by.x()), snap(r.top() + by.y()));
    setObjectRect(m_selected, r);
}

// ---- window -------------------------------------------------------------------

namespace {

QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double minimum, double maximum)
{
    auto* box = make<QDoubleSpinBox>(parent, name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(minimum, maximum);
    // Without keyboard tracking the value is reported when the entry is finished, so typing 12.5
    // does not resize the object to 1 and then 12 on the way.
    box->setKeyboardTracking(false);
    return box;
}

// Line breaks of a text as the template files keep them.
QString fromEditor(QString text)
{
    // Expects bare line feeds, as QPlainTextEdit returns them; text that already held carriage
    // returns would get a second one.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString toEditor(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

LabelDesignerWindow::LabelDesignerWindow(LabelTemplate& edited, QStringList fieldNames, QString filePath,
                                         QWidget* parent)
    : QDialog(parent), m_target(edited), m_template(edited), m_filePath(std::move(filePath))
{
    setObjectName(QStringLiteral("LabelDesigner"));
    setWindowTitle(QStringLiteral("Дизайнер этикетки"));
    setModal(true);

    // The canvas must be given the window's own copy and not the caller's template, or unsaved
    // edits would show through to the caller.
    m_canvas = new LabelDesignerCanvas(m_template, this);
    m_canvas->setObjectName(QStringLiteral("Canvas"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    // The canvas fills the viewport when there is room; its minimum size takes over when there is
    // not.
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);

    // Objects.
    auto* objectsBox = new QGroupBox(QStringLiteral("Объекты"), this);
    lbObjects = make<QListWidget>(objectsBox, "lbObjects");
    btnAddText = make<QPushButton>(objectsBox, "btnAddText");
    btnAddText->setText(QStringLiteral("Текст"));
    btnDelete = make<QPushButton>(objectsBox, "btnDelete");
    btnDelete->setText(QStringLiteral("Удалить"));
    auto* objectsLayout = new QGridLayout(objectsBox);
    objectsLayout->addWidget(lbObjects, 0, 0, 1, 2);
    objectsLayout->addWidget(btnAddText, 1, 0);
    objectsLayout->addWidget(btnDelete, 1, 1);

    // The selected object.
    auto* objectBox = new QGroupBox(QStringLiteral("Объект"), this);
    edLeft = mmBox(objectBox, "edLeft", -1000, 1000);
    edTop = mmBox(objectBox, "edTop", -1000, 1000);
    edWidth = mmBox(objectBox, "edWidth", 0, 1000);
    edHeight = mmBox(objectBox, "edHeight", 0, 1000);
    // Page 0 edits multi-line memo text, page 1 the single line of a bar code. showObject()
    // selects them by these numbers, so the order of the addWidget() calls matters.
    stText = make<QStackedWidget>(objectBox, "stText");
    memText = make<QPlainTextEdit>(stText, "memText");
    memText->setTabChangesFocus(true);
    edBarText = make<QLineEdit>(stText, "edBarText");
    // The line edit sits on a page with a stretch below it, which keeps it at the top instead of
    // letting it float in the taller stack.
    auto* barPage = new QWidget(stText);
    auto* barLayout = new QVBoxLayout(barPage);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(edBarText);
    barLayout->addStretch();
    stText->addWidget(memText);
    stText->addWidget(barPage);
    stText->setFixedHeight(72);
    lbFields = make<QListWidget>(objectBox, "lbFields");
    lbFields->addItems(fieldNames);
    lbFields->setToolTip(QStringLiteral("Двойной щелчок вставляет поле в текст"));
    lbFields->setFixedHeight(96);
    cbFontName = make<QComboBox>(objectBox, "cbFontName");
    // Editable, so that a template's font outside this short list can still be shown and other
    // names can be typed.
    cbFontName->setEditable(true);
    cbFontName->addItems({QStringLiteral("Arial"), QStringLiteral("Arial Narrow"), QStringLiteral("Calibri"),
                          QStringLiteral("Courier New"), QStringLiteral("Times New Roman"),
                          QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma")});
    edFontSize = make<QSpinBox>(objectBox, "edFontSize");
    edFontSize->setRange(1, 200);
    edFontSize->setKeyboardTracking(false);
    cbBold = make<QCheckBox>(objectBox, "cbBold");
    cbBold->setText(QStringLiteral("Жирный"));
    cbHAlign = make<QComboBox>(objectBox, "cbHAlign");
    // The item data are Qt alignment flags; showObject() finds the entry by them and the change
    // handler writes them back.
    cbHAlign->addItem(QStringLiteral("Влево"), int(Qt::AlignLeft));
    cbHAlign->addItem(QStringLiteral("По центру"), int(Qt::AlignHCenter));
    cbHAlign->addItem(QStringLiteral("Вправо"), int(Qt::AlignRight));
    cbHAlign->addItem(QStringLiteral("По ширине"), int(Qt::AlignJustify));
    cbVisible = make<QCheckBox>(objectBox, "cbVisible");
    cbVisible->setText(QStringLiteral("Видимый"));

    auto* geometry = new QGridLayout;
    geometry->addWidget(new QLabel(QStringLiteral("Слева, мм"), objectBox), 0, 0);
    geometry->addWidget(edLeft, 0, 1);
    geometry->addWidget(new QLabel(QStringLiteral("Сверху, мм"), objectBox), 0, 2);
    geometry->addWidget(edTop, 0, 3);
    geometry->addWidget(new QLabel(QStringLiteral("Ширина, мм"), objectBox), 1, 0);
    geometry->addWidget(edWidth, 1, 1);
    geometry->addWidget(new QLabel(QStringLiteral("Высота, мм"), objectBox), 1, 2);
    geometry->addWidget(edHeight, 1, 3);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(edFontSize);
    fontRow->addWidget(cbBold);
    fontRow->addStretch();
    auto* objectForm = new QFormLayout;
    objectForm->addRow(QStringLiteral("Текст"), stText);
    objectForm->addRow(QStringLiteral("Поле"), lbFields);
    objectForm->addRow(QStringLiteral("Шрифт"), cbFontName);
    objectForm->addRow(QStringLiteral("Размер"), fontRow);
    objectForm->addRow(QStringLiteral("Выравнивание"), cbHAlign);
    objectForm->addRow(QString(), cbVisible);
    auto* objectLayout = new QVBoxLayout(objectBox);
    objectLayout->addLayout(geometry);
    objectLayout->addLayout(objectForm);

    // Page and band.
    auto* pageBox = new QGroupBox(QStringLiteral("Страница"), this);
    edPageWidth = mmBox(pageBox, "edPageWidth", 1, 2000);
    edPageHeight = mmBox(pageBox, "edPageHeight", 1, 2000);
    edBandHeight = mmBox(pageBox, "edBandHeight", 1, 2000);
    auto* pageLayout = new QGridLayout(pageBox);
    pageLayout->addWidget(new QLabel(QStringLiteral("Ширина, мм"), pageBox), 0, 0);
    pageLayout->addWidget(edPageWidth, 0, 1);
    pageLayout->addWidget(new QLabel(QStringLiteral("Высота, мм"), pageBox), 0, 2);
    pageLayout->addWidget(edPageHeight, 0, 3);
    pageLayout->addWidget(new QLabel(QStringLiteral("Высота этикетки, мм"), pageBox), 1, 0, 1, 3);
    pageLayout->addWidget(edBandHeight, 1, 3);

    auto* panel = new QVBoxLayout;
    panel->addWidget(objectsBox, 1);
    panel->addWidget(objectBox);
    panel->addWidget(pageBox);

    // Commands.
    cbZoom = make<QComboBox>(this, "cbZoom");
    // Each item carries its zoom in pixels per millimetre, so 200% holds about 7.56. The text is
    // for display only.
    for (int percent : kZoomPercents)
        cbZoom->addItem(QString::number(percent) + QLatin1Char('%'), percent * kScreenPxPerMm / 100.0);
    btnSave = make<QPushButton>(this, "btnSave");
    btnSave->setText(QStringLiteral("Сохранить"));
    btnSaveAs = make<QPushButton>(this, "btnSaveAs");
    btnSaveAs->setText(QStringLiteral("Сохранить как..."));
    btnClose = make<QPushButton>(this, "btnClose");
    btnClose->setText(QStringLiteral("Закрыть"));
    // Push buttons in a dialog are auto-default by default, and Enter in a number box would then
    // press one of them. Turning it off lets Enter just finish the entry.
    btnSave->setAutoDefault(false);
    btnSaveAs->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    btnAddText->setAutoDefault(false);
    btnDelete->setAutoDefault(false);
    auto* commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("Масштаб"), this));
    commands->addWidget(cbZoom);
    commands->addStretch();
    commands->addWidget(btnSave);
    commands->addWidget(btnSaveAs);
    commands->addWidget(btnClose);

    auto* body = new QHBoxLayout;
    body->addWidget(scroll, 1);
    body->addLayout(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(commands);

    // The largest zoom at which the label fits the canvas area.
    const QSizeF label = m_canvas->labelSize();
    int zoomIndex = 0;
    // The allowance is 700 × 520 pixels. For a 58 × 40 mm label, 300% gives about 658 × 454 and
    // fits, while 400% would be 877 wide, so 300% is chosen. If nothing fits, the first entry
    // remains.
    for (int i = 0; i < cbZoom->count(); ++i) {
        const double k = cbZoom->itemData(i).toDouble();
        if (label.width() * k <= 700 && label.height() * k <= 520)
            zoomIndex = i;
    }
    cbZoom->setCurrentIndex(zoomIndex);
    // The combo box is not connected yet at this point, so the canvas has to be told directly.
    m_canvas->setZoom(cbZoom->itemData(zoomIndex).toDouble());

    // Wiring.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, platform::guarded([this](int index) {
                // The index is -1 when setZoom() was given a value that is not in the list; the
                // canvas then keeps that zoom.
                if (index >= 0)
                    m_canvas->setZoom(cbZoom->itemData(index).toDouble());
            }));
    connect(m_canvas, &LabelDesignerCanvas::selectionChanged, this,
            platform::guarded(this, &LabelDesignerWindow::onSelectionChanged));
    connect(m_canvas, &LabelDesignerCanvas::geometryEdited, this,
            platform::guarded([this] { showGeometry(); }));
    connect(m_canvas, &LabelDesignerCanvas::deleteRequested, this,
            platform::guarded(this, &LabelDesignerWindow::deleteSelected));
    // Rows match object indices one to one. The canvas takes the new selection and signals back,
    // which is what refreshes the panel.
    connect(lbObjects, &QListWidget::currentRowChanged, this, platform::guarded([this](int row) {
                if (!m_updating)
                    m_canvas->setSelected(row);
            }));
    connect(btnAddText, &QPushButton::clicked, this, platform::guarded(this, &LabelDesignerWindow::addText));
    connect(btnDelete, &QPushButton::clicked, this,
            platform::guarded(this, &LabelDesignerWindow::deleteSelected));
    connect(btnSave, &QPushButton::clicked, this, platform::guarded([this] { save(); }));
    connect(btnSaveAs, &QPushButton::clicked, this, platform::guarded([this] { saveAs(); }));
    // accept() ends in done(), where unsaved changes are asked about.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // Connects one number box to one part of the selected rectangle. The position setters keep the
    // size, the size setters keep the top left corner. changed() does not signal back to the
    // boxes, so an entry is not overwritten while it is being handled. Unlike a handle, the boxes
    // accept a width or height of 0, which a line needs.
    auto geometryEdit = [this](QDoubleSpinBox* box, auto apply) {
        connect(box, &QDoubleSpinBox::valueChanged, this, platform::guarded([this, apply](double value) {
                    if (LabelObject* o = current(); o && !m_updating) {
                        apply(o->rect, clean(value));
                        changed();
                    }
                }));
    };
    geometryEdit(edLeft, [](QRectF& r, double v) { r.moveLeft(v); });
    geometryEdit(edTop, [](QRectF& r, double v) { r.moveTop(v); });
    geometryEdit(edWidth, [](QRectF& r, double v) { r.setWidth(v); });
    geometryEdit(edHeight, [](QRectF& r, double v) { r.setHeight(v); });

    connect(memText, &QPlainTextEdit::textChanged, this, platform::guarded([this] {
                // The kind is tested as well because showObject() empties the editor page that
                // does not belong to the object; a stray change there must not replace another
                // kind's text.
                if (LabelObject* o = current(); o && !m_updating && o->kind == LabelObjectKind::Memo) {
                    o->text = fromEditor(memText->toPlainText());
                    changed();
                }
            }));
    connect(edBarText, &QLineEdit::textChanged, this, platform::guarded([this](const QString& text) {
                if (LabelObject* o = current();
                    o && !m_updating &&
                    (o->kind == LabelObjectKind::Barcode || o->kind == LabelObjectKind::Barcode2D)) {
                    o->text = text;
                    changed();
                }
            }));
    connect(lbFields, &QListWidget::itemActivated, this,
            platform::guarded([this](QListWidgetItem* item) { insertField(item->text()); }));
    connect(cbFontName, &QComboBox::currentTextChanged, this, platform::guarded([this](const QString& name) {
                // A blank name, as occurs while one is being retyped, leaves the previous font in
                // place.
                if (LabelObject* o = current(); o && !m_updating && !name.trimmed().isEmpty()) {
                    o->font.name = name.trimmed();
                    changed();
                }
            }));
    connect(edFontSize, &QSpinBox::valueChanged, this, platform::guarded([this](int points) {
                if (LabelObject* o = current(); o && !m_updating) {
                    o->font.setPointSize(points);
                    changed();
                }
            }));
    connect(cbBold, &QCheckBox::toggled, this, platform::guarded([this](bool on) {
                if (LabelObject* o = current(); o && !m_updating) {
                    o->font.bold = on;
                    changed();
                }
            }));
    connect(cbHAlign, &QComboBox::currentIndexChanged, this, platform::guarded([this](int index) {
                if (LabelObject* o = current(); o && !m_updating && index >= 0) {
                    o->hAlign = Qt::Alignment(cbHAlign->itemData(index).toInt());
                    changed();
                }
            }));
    connect(cbVisible, &QCheckBox::toggled, this, platform::guarded([this](bool on) {
                if (LabelObject* o = current(); o && !m_updating) {
                    o->visible = on;
                    changed();
                }
            }));
    auto pageEdit = [this](QDoubleSpinBox* box, double LabelTemplate::*member) {
        connect(box, &QDoubleSpinBox::valueChanged, this, platform::guarded([this, member](double value) {
                    // Returning on an equal value also keeps the paper size setting, which a real
                    // change of page width or height replaces.
                    if (m_updating || m_template.*member == clean(value))
                        return;
                    m_template.*member = clean(value);
                    // A page of its own size is no longer a standard paper.
                    if (member != &LabelTemplate::bandHeight)
                        m_template.paperSize = 256;
                    changed();
                }));
    };
    pageEdit(edPageWidth, &LabelTemplate::pageWidth);
    pageEdit(edPageHeight, &LabelTemplate::pageHeight);
    pageEdit(edBandHeight, &LabelTemplate::bandHeight);

    // The panels are filled after the wiring, so it is m_updating that keeps these first values
    // from counting as edits.
    fillObjectList();
    showObject();
    showPage();
    resize(1120, 760);
}

double LabelDesignerWindow::zoom() const
{
    return m_canvas->zoom();
}

void LabelDesignerWindow::setZoom(double pixelsPerMm)
{
    m_canvas->setZoom(pixelsPerMm);
    m_updating = true;
    // A zoom that matches no entry leaves the combo box blank. The tolerance allows for rounding
    // in the stored factors. Changing the index runs the combo box handler, which ignores -1 and
    // otherwise passes the listed zoom on to the canvas.
    int index = -1;
    for (int i = 0; i < cbZoom->count(); ++i)
        if (std::abs(cbZoom->itemData(i).toDouble() - pixelsPerMm) < 1e-9)
            index = i;
    cbZoom->setCurrentIndex(index);
    m_updating = false;
}

bool LabelDesignerWindow::selectObject(const QString& name)
{
    // An empty name clears the selection and counts as success. An unknown name returns false and
    // leaves the selection alone.
    if (name.isEmpty()) {
        m_canvas->setSelected(-1);
        return true;
    }
    for (int i = 0; i < int(m_template.objects.size()); ++i)
        if (m_template.objects[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_canvas->setSelected(i);
            return true;
        }
    return false;
}

QString LabelDesignerWindow::selectedObject() const
{
    const int i = m_canvas->selected();
    return i >= 0 && i < int(m_template.objects.size()) ? m_template.objects[size_t(i)].name : QString();
}

LabelObject* LabelDesignerWindow::current()
{
    const int i = m_canvas->selected();
    // The pointer goes into the template's object list and must not be kept across adding or
    // removing objects, which can move them. The handlers fetch it anew each time.
    return i >= 0 && i < int(m_template.objects.size()) ? &m_template.objects[size_t(i)] : nullptr;
}

void LabelDesignerWindow::changed()
{
    // Refreshes the canvas only. The panels are left alone because the edit usually came from
    // them, and refilling the text box would move its cursor.
    m_canvas->templateChanged();
}

void LabelDesignerWindow::onSelectionChanged(int index)
{
    // Without the flag, setting the row would send the selection straight back to the canvas.
    m_updating = true;
    lbObjects->setCurrentRow(index);
    m_updating = false;
    showObject();
}

void LabelDesignerWindow::fillObjectList()
{
    // Clearing the list reports row -1 as current; unguarded, that would drop the canvas selection
    // before it is restored below.
    m_updating = true;
    lbObjects->clear();
    for (const LabelObject& o : m_template.objects)
        lbObjects->addItem(o.name);
    lbObjects->setCurrentRow(m_canvas->selected());
    m_updating = false;
}

void LabelDesignerWindow::showGeometry()
{
    // The boxes round to one decimal. Unguarded, showing a stored 3.27 as 3.3 would write 3.3 into
    // the template merely because the object was selected.
    m_updating = true;
    const LabelObject* o = current();
    // Shows the stored rectangle, which for a bottom-aligned object can have another top than the
    // one drawn.
    const QRectF r = o ? o->rect : QRectF();
    edLeft->setValue(r.left());
    edTop->setValue(r.top());
    edWidth->setValue(r.width());
    edHeight->setValue(r.height());
    // Nothing selected: empty boxes rather than a made-up place.
    if (!o) {
        for (QDoubleSpinBox* box : {edLeft, edTop, edWidth, edHeight})
            box->clear();
    }
    m_updating = false;
}

void LabelDesignerWindow::showObject()
{
    m_updating = true;
    const LabelObject* o = current();
    const bool memo = o && o->kind == LabelObjectKind::Memo;
    const bool barcode = o && (o->kind == LabelObjectKind::Barcode || o->kind == LabelObjectKind::Barcode2D);
    // A linear bar code has a font for the text under its bars; the two-dimensional kind has none,
    // though both take text.
    const bool hasFont = memo || (o && o->kind == LabelObjectKind::Barcode);

    for (QWidget* w :
         {static_cast<QWidget*>(edLeft), static_cast<QWidget*>(edTop), static_cast<QWidget*>(edWidth),
          static_cast<QWidget*>(edHeight), static_cast<QWidget*>(cbVisible)})
        w->setEnabled(o != nullptr);
    btnDelete->setEnabled(o != nullptr);
    stText->setEnabled(memo || barcode);
    lbFields->setEnabled(memo || barcode);
    stText->setCurrentIndex(barcode ? 1 : 0);
    memText->setPlainText(memo ? toEditor(o->text) : QString());
    edBarText->setText(barcode ? o->text : QString());
    cbFontName->setEnabled(hasFont);
    edFontSize->setEnabled(hasFont);
    cbBold->setEnabled(hasFont);
    cbHAlign->setEnabled(memo);
    cbFontName->setCurrentText(hasFont ? o->font.name : QString());
    // Objects without a font get the minimum as a placeholder, and the box is blanked further
    // down.
    edFontSize->setValue(hasFont ? o->font.pointSize() : edFontSize->minimum());
    cbBold->setChecked(hasFont && o->font.bold);
    // Only the horizontal flags are compared, because the stored value may also hold vertical ones
    // that would defeat the search. No match gives -1, an empty box.
    cbHAlign->setCurrentIndex(memo ? cbHAlign->findData(int(o->hAlign & Qt::AlignHorizontal_Mask)) : -1);
    cbVisible->setChecked(o && o->visible);
    if (!hasFont)
        edFontSize->clear();
    // The flag is a plain bool, not a counter, and showGeometry() clears it on return. It is
    // therefore called after this block and must not move into it.
    m_updating = false;
    showGeometry();
}

void LabelDesignerWindow::showPage()
{
    m_updating = true;
    edPageWidth->setValue(m_template.pageWidth);
    edPageHeight->setValue(m_template.pageHeight);
    edBandHeight->setValue(m_template.bandHeight);
    m_updating = false;
}

void LabelDesignerWindow::addText()
{
    QString name;
    // Takes the first free number: with Memo1 and Memo3 present the new object is Memo2.
    for (int n = 1; name.isEmpty() || m_template.find(name); ++n)
        name = QStringLiteral("Memo%1").arg(n);
    LabelObject o;
    o.kind = LabelObjectKind::Memo;
    o.name = name;
    const QSizeF label = m_canvas->labelSize();
    // The width leaves 1 mm on each side of the label, between 1 and 30 mm: a 58 mm label gives
    // 30, a 20 mm label 18.
    o.rect = QRectF(1, 1, clean(snap(std::clamp(label.width() - 2, kMinSizeMm, 30.0))), 5);
    m_template.objects.push_back(std::move(o));
    const int index = int(m_template.objects.size()) - 1;
    changed();
    // The list needs its new row before the object is selected, because the selection signal makes
    // that row current.
    fillObjectList();
    m_canvas->setSelected(index);
    memText->setFocus();
}

void LabelDesignerWindow::deleteSelected()
{
    const int index = m_canvas->selected();
    if (index < 0 || index >= int(m_template.objects.size()))
        return;
    // Deselects while the object still exists. Otherwise, after erasing object 1 of three, the
    // index would name the former object 2 with no signal to the panels. The index was copied
    // first because this call resets it.
    m_canvas->setSelected(-1);
    m_template.objects.erase(m_template.objects.begin() + index);
    changed();
    fillObjectList();
}

void LabelDesignerWindow::insertField(const QString& field)
{
    const LabelObject* o = current();
    if (!o)
        return;
    const QString reference = QLatin1Char('[') + field + QLatin1Char(']');
    if (o->kind == LabelObjectKind::Memo) {
        // Inserts at the cursor, replacing any selected text. The editor's change signal then
        // stores the text in the object, so nothing is written to the template here.
        memText->insertPlainText(reference);
        memText->setFocus();
    } else if (o->kind == LabelObjectKind::Barcode || o->kind == LabelObjectKind::Barcode2D) {
        edBarText->insert(reference);
        edBarText->setFocus();
    }
}

bool LabelDesignerWindow::saveTo(const QString& path)
{
    QString error;
    if (m_template.saveFile(path, &error)) {
        // The caller's template changes only once the file is written; after a failure it keeps
        // its last saved state.
        m_target = m_template;
        return true;
    }
    prompt().showMessage(QStringLiteral("Не удалось сохранить макет этикетки в файл %1\n%2")
                             .arg(QDir::toNativeSeparators(path), error));
    return false;
}

bool LabelDesignerWindow::save()
{
    // A template without a file yet has to ask for a name first.
    if (m_filePath.isEmpty())
        return saveAs();
    return saveTo(m_filePath);
}

bool LabelDesignerWindow::saveAs()
{
    const QFileInfo current(m_filePath);
    QString path = prompt().saveFile(QStringLiteral("Сохранить макет этикетки"),
                                     QStringLiteral("Файлы макетов этикеток (*.fr3)|*.fr3"),
                                     m_filePath.isEmpty() ? QString() : current.absolutePath(),
                                     m_filePath.isEmpty() ? QString() : current.fileName());
    if (path.isEmpty())
        return false;
    path = withExtension(path, QStringLiteral(".fr3"));
    if (!saveTo(path))
        return false;
    // The new path is adopted only after a successful write, so a cancelled or failed attempt
    // leaves later saves going to the old file.
    m_filePath = path;
    return true;
}

void LabelDesignerWindow::done(int result)
{
    // Both accept() and reject() come through here, so the Close button and Escape get the same
    // question.
    if (isModified()) {
        const ModalResult answer =
            prompt().messageDlg(QStringLiteral("Сохранить изменения?"), MsgType::Confirmation,
                                Button::Yes | Button::No | Button::Cancel);
        if (answer == ModalResult::Yes) {
            // If the save fails or its file dialog is cancelled, the window stays open and the
            // edits are kept.
            if (!save())
                return;
        } else if (answer != ModalResult::No) {
            // Any answer but Yes or No keeps the window open. No goes on to close, and the
            // caller's template stays as last saved.
            return;
        }
    }
    QDialog::done(result);
}

} // namespace labels
