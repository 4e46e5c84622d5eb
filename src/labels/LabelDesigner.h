#pragma once
#include "labels/LabelTemplate.h"

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace labels {

// The label as the designer shows it: the band of one label at a zoom, drawn by the
// label renderer with every field showing its own reference ("[GTIN]"), a frame
// around each object and the selected object's frame with its eight handles.
// A click selects the topmost object under the mouse; dragging its body moves it,
// dragging a handle resizes it; the arrow keys move it by 0.1 mm (with Shift by
// 1 mm). Positions snap to 0.1 mm. The template is edited in place.
class LabelDesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    enum Handle
    {
        NoHandle = -1,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left,
    };

    explicit LabelDesignerCanvas(LabelTemplate& edited, QWidget* parent = nullptr);

    // Pixels per millimetre.
    double zoom() const { return m_zoom; }
    void setZoom(double pixelsPerMm);
    // Millimetres on the label to canvas pixels and back.
    QPointF toPixel(const QPointF& mm) const;
    QPointF toMm(const QPointF& pixel) const;
    // The size of one label (the band), millimetres.
    QSizeF labelSize() const;
    // Where object `index` stands on the label, millimetres (an object kept at the
    // band's bottom is shown there).
    QRectF objectRect(int index) const;
    // The topmost object at a canvas point, -1 when there is none.
    int objectAt(const QPointF& pixel) const;
    // The centre of a handle of the selected object, canvas pixels.
    QPointF handlePosition(Handle handle) const;

    int selected() const { return m_selected; }
    // -1 selects nothing.
    void setSelected(int index);

    // The template was changed outside the canvas: draw it anew.
    void templateChanged();

    QSize sizeHint() const override;

signals:
    void selectionChanged(int index);
    // The selected object was moved or resized here.
    void geometryEdited(int index);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF pixelRect(const QRectF& mm) const;
    Handle handleAt(const QPointF& pixel) const;
    void renderLabel();
    void setObjectRect(int index, const QRectF& mm);
    void updateCursor(const QPointF& pixel);

    LabelTemplate& m_template;
    double m_zoom = 10;
    int m_selected = -1;
    QImage m_image; // the label as printed, at the zoom
    bool m_dirty = true;

    enum class Drag
    {
        None,
        Move,
        Resize,
    };
    Drag m_drag = Drag::None;
    Handle m_handle = NoHandle;
    QPointF m_pressMm;
    QRectF m_startRect;
};

// The label template designer: the canvas, the list of objects, the selected
// object's place, size, text, font, alignment and visibility, the page and band
// size, and the commands to add a text, delete an object and save the template.
// The designer edits a copy: the template given takes the changes only when they
// are saved, and closing with unsaved changes asks whether to save them.
class LabelDesignerWindow : public QDialog
{
    Q_OBJECT
public:
    // `fieldNames` are offered for insertion into texts as "[Name]"; `filePath` is
    // where "Сохранить" writes (empty: it asks like "Сохранить как..."). `edited`
    // receives the template each time it is saved.
    LabelDesignerWindow(LabelTemplate& edited, QStringList fieldNames, QString filePath = {},
                        QWidget* parent = nullptr);

    // The template as edited so far.
    const LabelTemplate& labelTemplate() const { return m_template; }
    // Whether there are changes not saved yet.
    bool isModified() const { return !(m_template == m_target); }

    // Closing (the close button, the window's frame, Escape) with unsaved changes
    // asks "Сохранить изменения?": Yes saves and closes (stays open when the save
    // fails or is cancelled), No closes and drops them, Cancel stays open.
    void done(int result) override;

    // Selects an object by name (not case sensitive); false when there is none.
    bool selectObject(const QString& name);
    // The selected object's name, empty when none.
    QString selectedObject() const;
    LabelDesignerCanvas* canvas() const { return m_canvas; }
    // Pixels per millimetre of the canvas.
    double zoom() const;
    void setZoom(double pixelsPerMm);

    QString filePath() const { return m_filePath; }
    // Writes the template to `path`; a failure is shown to the user.
    bool saveTo(const QString& path);
    // To filePath(), or like saveAs() when there is none.
    bool save();
    // Asks for a file (".fr3" is added when the name lacks it); it becomes filePath().
    bool saveAs();

    // A new text object, selected.
    void addText();
    void deleteSelected();
    // Inserts "[field]" at the cursor of the selected object's text.
    void insertField(const QString& field);

private:
    LabelObject* current();
    void changed();
    void fillObjectList();
    void showObject();
    void showGeometry();
    void showPage();
    void onSelectionChanged(int index);

    LabelTemplate& m_target;  // the caller's template, as last saved
    LabelTemplate m_template; // the copy being edited
    QString m_filePath;
    bool m_updating = false;

    LabelDesignerCanvas* m_canvas = nullptr;
    QComboBox* cbZoom = nullptr;
    QListWidget* lbObjects = nullptr;
    QPushButton* btnAddText = nullptr;
    QPushButton* btnDelete = nullptr;
    QDoubleSpinBox* edLeft = nullptr;
    QDoubleSpinBox* edTop = nullptr;
    QDoubleSpinBox* edWidth = nullptr;
    QDoubleSpinBox* edHeight = nullptr;
    QStackedWidget* stText = nullptr;
    QPlainTextEdit* memText = nullptr;
    QLineEdit* edBarText = nullptr;
    QListWidget* lbFields = nullptr;
    QComboBox* cbFontName = nullptr;
    QSpinBox* edFontSize = nullptr;
    QCheckBox* cbBold = nullptr;
    QComboBox* cbHAlign = nullptr;
    QCheckBox* cbVisible = nullptr;
    QDoubleSpinBox* edPageWidth = nullptr;
    QDoubleSpinBox* edPageHeight = nullptr;
    QDoubleSpinBox* edBandHeight = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace labels
