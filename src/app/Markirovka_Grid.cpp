#include "app/Markirovka.h"

#include "app/CodeGrid.h"
#include "app/Diapazon_frm.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentsSettings.h"
#include "labels/DataMatrix.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Code grid mechanics: column fitting, sorting by a title, row colours, the grid
// click, clearing and row deletion.

namespace {

// Paints a code cell in the colours the grid's style hook gives (the current row
// included, so the view's own selection look is not used): column 0 right-aligned,
// other columns 5 pixels from the left edge.
class CodeCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant background = index.data(Qt::BackgroundRole);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        painter->save();
        painter->fillRect(option.rect,
                          background.isValid() ? qvariant_cast<QBrush>(background) : option.palette.base());
        painter->setPen(foreground.isValid() ? qvariant_cast<QBrush>(foreground).color()
                                             : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->setClipRect(option.rect);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.column() == 0)
            painter->drawText(option.rect.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        else
            painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

// Paints a column title of the header grid centred on its column: a title wider
// than its column starts left of the cell.
class TitleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() != 0)
            return;
        const QRect cell = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics fm(option.font);
        painter->save();
        painter->fillRect(cell, option.palette.button());
        painter->setFont(option.font);
        painter->setPen(QColor(Qt::darkBlue));
        const int x = cell.left() + 2 + (cell.width() - (fm.horizontalAdvance(text) + 4)) / 2;
        painter->drawText(QPoint(x, cell.top() + 2 + fm.ascent()), text);
        painter->restore();
    }
};

} // namespace

void TMarkirovka::connectCodeGrid()
{
    // The grid's pop-up menu; the command enabling offers it while the grid holds codes.
    pmCZ = new QMenu(this);
    pmCZ->setObjectName(QStringLiteral("pmCZ"));
    QAction* del = pmCZ->addAction(QStringLiteral("Удалить"));
    connect(del, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbDelClick));
    QAction* print = pmCZ->addAction(QStringLiteral("Распечатать"));
    print->setObjectName(QStringLiteral("N2"));
    connect(print, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N2Click));
    // Direct exchange shows the check; it is hidden until then.
    QAction* check = pmCZ->addAction(TokenState::kCheckMenuItem);
    check->setVisible(false);
    connect(check, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N9Click));
    nAnalogAdd = pmCZ->addAction(QStringLiteral("Создать аналогичный товар"));
    nAnalogAdd->setObjectName(QStringLiteral("nAnalogAdd"));
    sgKod->setContextMenuPolicy(Qt::NoContextMenu);
    connect(sgKod, &QWidget::customContextMenuRequested, this,
            platform::guarded([this](const QPoint& at) { pmCZ->popup(sgKod->viewport()->mapToGlobal(at)); }));
    sgKod->setItemDelegate(new CodeCellDelegate(sgKod));
    sgKod->setCellStyle([this](int col, int row, int role) { return sgKodDrawCell(col, row, role); });
    sgKodZ->setItemDelegate(new TitleDelegate(sgKodZ));
    // The titles follow the columns; they are not resized on their own.
    sgKodZ->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    connect(sgKod, &platform::StringGrid::cellClicked, this,
            platform::guarded(this, &TMarkirovka::sgKodClick));
    connect(cbAddFullCode, &QCheckBox::toggled, this,
            platform::guarded(this, &TMarkirovka::cbAddFullCodeClick));
    connect(sgKod->selectionModel(), &QItemSelectionModel::currentRowChanged, this, platform::guarded([this] {
                // The current row's colours move with it.
                sgKod->viewport()->update();
                // A mouse click reports itself once the button is released.
                if (QApplication::mouseButtons() == Qt::NoButton)
                    sgKodClick();
            }));
    // The titles are the header grid's first row; should it become a fixed row, they
    // are clicked as the view's header.
    connect(sgKodZ, &platform::StringGrid::cellClicked, this, platform::guarded([this](int col, int row) {
                if (row == 0)
                    sgKodZMouseUp(col);
            }));
    connect(sgKodZ, &platform::StringGrid::headerClicked, this,
            platform::guarded(this, &TMarkirovka::sgKodZMouseUp));
    connect(sgKod->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            platform::guarded(this, &TMarkirovka::sgKodTopLeftChanged));
    // The header grid lays itself out anew on resizes; it keeps following the code grid.
    connect(sgKodZ->horizontalScrollBar(), &QScrollBar::valueChanged, this, platform::guarded([this] {
                if (sgKodZ->horizontalHeader()->offset() != sgKod->horizontalHeader()->offset()) {
                    sgKodZ->horizontalHeader()->setOffset(sgKod->horizontalHeader()->offset());
                    sgKodZ->viewport()->update();
                }
            }));

    connect(btnClear, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::btnClearClick));
    connect(sbDel, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbDelClick));
    connect(sbDelAll, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbDelAllClick));
}

// ---------------------------------------------------------------------------
// Columns

namespace {

// The width of the widest text of a grid column in the grid's font.
int widestText(const platform::StringGrid& grid, int col)
{
    const QFontMetrics fm(grid.font());
    const int rows = grid.RowCount();
    if (QFontInfo(grid.font()).fixedPitch()) {
        // Laying out every text of a long column costs seconds. In a fixed-pitch font
        // a text is as wide as its characters' advances together, so the texts are
        // summed from a table of advances and only the widest one is laid out; should
        // the font not keep to that, every text is laid out after all.
        const QFontMetricsF advances(grid.font());
        std::vector<float> advance(0x10000, -1.f);
        double widest = -1;
        int widestRow = -1;
        for (int r = 0; r < rows; ++r) {
            const QString text = grid.Cells(col, r);
            double sum = 0;
            for (const QChar c : text) {
                float& a = advance[c.unicode()];
                if (a < 0)
                    a = float(advances.horizontalAdvance(c));
                sum += a;
            }
            if (!text.isEmpty() && sum > widest) {
                widest = sum;
                widestRow = r;
            }
        }
        if (widestRow < 0)
            return 0;
        const int laidOut = fm.horizontalAdvance(grid.Cells(col, widestRow));
        if (laidOut == qRound(widest))
            return laidOut;
    }
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
        const QString text = grid.Cells(col, r);
        if (!text.isEmpty())
            widest = std::max(widest, fm.horizontalAdvance(text));
    }
    return widest;
}

} // namespace

void TMarkirovka::AutoSizeGridColumn(platform::StringGrid* grid, int col)
{
    if (!grid || col < 0 || col >= grid->ColCount())
        return;
    const int widest = widestText(*grid, col);
    if (widest <= 0)
        grid->setColWidths(col, -1);
    else
        grid->setColWidths(col, widest + (grid->showGrid() ? 1 : 0) + 10);
}

void TMarkirovka::CorrektColumn()
{
    const int cols = sgKod->ColCount();
    sgKodZ->setColCount(cols);
    for (int c = 0; c < cols; ++c)
        AutoSizeGridColumn(sgKod, c);
    for (int c = 0; c < cols; ++c)
        AutoSizeGridColumn(sgKodZ, c);
    // Narrow columns are as good as empty.
    for (int c = 0; c < cols; ++c) {
        if (sgKod->ColWidths(c) < 20) {
            sgKod->setColWidths(c, -1);
            sgKodZ->setColWidths(c, -1);
        }
    }
    for (int c = 0; c < cols; ++c) {
        const int width = std::max(sgKod->ColWidths(c), sgKodZ->ColWidths(c));
        sgKod->setColWidths(c, width);
        sgKodZ->setColWidths(c, width);
    }
    // The row numbers always show.
    if (sgKod->ColWidths(0) < 19) {
        sgKod->setColWidths(0, 19);
        sgKodZ->setColWidths(0, 19);
    }
    sgKodTopLeftChanged();
}

void TMarkirovka::sgKodTopLeftChanged()
{
    sgKodZ->horizontalScrollBar()->setValue(sgKod->horizontalScrollBar()->value());
    // The header grid has no scroll bar of its own and may be wider: it takes the
    // code grid's position to the pixel.
    sgKodZ->horizontalHeader()->setOffset(sgKod->horizontalHeader()->offset());
    sgKodZ->viewport()->update();
}

// ---------------------------------------------------------------------------
// The grid's kinds

void TMarkirovka::registerGridKinds()
{
    // The main window's own imports load plain codes, and the OZON report.
    CodeGridKind::slot(CodeGridKind::Kind::CZ) = {.plainCodes = true};
    CodeGridKind::slot(CodeGridKind::Kind::OZ) = {.marketplaceReport = true};
}

TokenState::GridView TMarkirovka::tokenGridView() const
{
    TokenState::GridView g;
    g.holdsCodes = !Shoes::GridEmpty(*sgKod);
    g.rowCount = sgKod->RowCount();
    g.kind = CodeGridKind::current();
    g.xmlGrupp = Shoes::XmlGrupp;
    g.returnTabActive = PageControl1->currentWidget() == tsReturn;
    g.withdrawalFromReport = withdrawalFromReport();
    g.osuValue = volumeSortHasValue();
    g.actionSsccIndex = actionSsccPosition();
    g.actionSsccCaption = cbActionSSCC ? cbActionSSCC->currentText() : QString();
    return g;
}

// ---------------------------------------------------------------------------
// Sorting and colours

void TMarkirovka::sgKodZMouseUp(int col)
{
    if (platform::isBusy() || !CodeGridKind::current().sortable || Shoes::GridEmpty(*sgKod))
        return;
    if (col == 1 || col == 2) {
        if (Shoes::MessageDlgCenter(
                u"Вы уверены, что хотите отсортировать таблицу по кодам ?"_s, platform::MsgType::Custom,
                platform::Button::OK | platform::Button::Cancel) != platform::ModalResult::OK)
            return;
    }
    if (col <= 0 || col >= sgKod->ColCount())
        return;
    platform::ScopedHourglass hourglass;
    Shoes::SortGrid(*sgKod, col, sgKodZ->Cells(col, 0));
    if (!Shoes::GridEmpty(*sgKod))
        Shoes::NumberRows(*sgKod);
}

QVariant TMarkirovka::sgKodDrawCell(int, int row, int role) const
{
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
        return {};
    const bool background = role == Qt::BackgroundRole;
    if (row == sgKod->Row() && !sgKod->Cells(1, 0).isEmpty()) {
        const Shoes::RowColours current = Shoes::CurrentRowColours();
        return QBrush(background ? current.background : current.text);
    }
    if (sgKod->ColCount() <= 3)
        return QBrush(background ? Qt::white : Qt::black);
    const auto marks = Shoes::MarkColours(sgKod->Cells(3, row), sgKod->Cells(4, row));
    if (!marks)
        return {};
    return QBrush(background ? marks->background : marks->text);
}

// ---------------------------------------------------------------------------
// The grid click

void TMarkirovka::sgKodClick()
{
    const int row = sgKod->Row();
    // Not yet here: the package field (an SSCC row), the SSCC field of package grids
    // and the document view item of unload tasks come with the packing and
    // aggregation windows.

    // The row's symbol: the code alone while the tail is cut or for an EAN-13 or a
    // GTIN, otherwise the GS1 payload of code and tail.
    {
        const QString code = sgKod->Cells(1, row);
        const QString tail = sgKod->Cells(2, row);
        // An empty row (an empty grid) has nothing to show.
        const bool codeAlone = cbTail->isChecked() || code.size() == 13 || code.size() == 14;
        if (codeAlone && !code.trimmed().isEmpty())
            DrawDataMatrix(platform::toCp1251(code));
        else if (!codeAlone && !(code + tail).trimmed().isEmpty())
            DrawDataMatrix(labels::gs1DataMatrixPayload(platform::toCp1251(code), platform::toCp1251(tail)));
    }

    if (CodeGridKind::current().marketplaceReport) {
        auto dateOf = [](const QString& cell) {
            const QDate d = Shoes::ReportDate(cell);
            return d.isValid() ? d : QDate::currentDate();
        };
        QWidget* page = PageControl1->currentWidget();
        if (page == tsReturn) {
            const QString doc = sgKod->Cells(5, row);
            const QString date = sgKod->Cells(6, row);
            if (!doc.trimmed().isEmpty() && !date.trimmed().isEmpty()) {
                cbVidDokReturn->setCurrentIndex(0);
                edDokNumberReturn->setText(doc);
                DateReturn->setDate(dateOf(date));
            } else {
                edDokNumberReturn->clear();
            }
        } else if (page == tsReceipt) {
            edCisWB->setText(sgKod->Cells(1, row));
            DocVivod->setText(sgKod->Cells(5, row));
            // The report writes prices with two decimals; the field takes them without
            // the separator.
            QString price = sgKod->Cells(8, row);
            if (price.size() >= 3)
                price.remove(price.size() - 3, 1);
            edPriceWB->setText(price);
            if (!sgKod->Cells(6, row).isEmpty())
                DateSpisan->setDate(dateOf(sgKod->Cells(6, row)));
        }
    }

    const bool packing = PageControl1->currentWidget() == tsFasovka && CodeGridKind::current().packingWeights;
    sgKod->setEditable(packing && sgKod->Col() == 3);
}

void TMarkirovka::cbAddFullCodeClick()
{
    static const QString title = QStringLiteral("Полный код маркировки");
    if (sgKod->Cells(1, 0).isEmpty())
        return;
    const int rows = sgKod->RowCount();
    if (cbAddFullCode->isChecked()) {
        for (platform::StringGrid* g : {sgKod, sgKodZ})
            if (g->ColCount() < 4)
                g->setColCount(4);
        sgKodZ->setCells(3, 0, title);
        sgKod->beginUpdate();
        for (int r = 0; r < rows; ++r)
            sgKod->setCells(3, r, sgKod->Cells(1, r) + sgKod->Cells(2, r));
        sgKod->endUpdate();
        CorrektColumn();
    } else if (sgKodZ->ColCount() > 3 && sgKodZ->Cells(3, 0) == title) {
        sgKod->beginUpdate();
        for (int r = 0; r < rows; ++r)
            sgKod->setCells(3, r, QString());
        sgKod->endUpdate();
        sgKodZ->setCells(3, 0, QString());
        CorrektColumn();
    }
}

// ---------------------------------------------------------------------------
// Clearing and deleting

void TMarkirovka::DeleteARow(platform::StringGrid* grid, int row)
{
    if (grid)
        grid->deleteRow(row);
}

void TMarkirovka::btnClearClick()
{
    InitGrid();
    sBarPanel0->clear();
    sBarPanel1->clear();
    sBar->setToolTip(QString());
    forgetPdfName();
    cbPrichina->setEnabled(true);
    // "0" as the price field's exit handler leaves it.
    edPriceWB->setText(DocumentsSettings::defaultPrice());
    edNameDoc->clear();
    resetPriceUnit();
    CodeGridKind::cleared();
    refreshCommandState();
}

void TMarkirovka::sbDelClick()
{
    if (platform::isBusy())
        return;
    const int row = sgKod->Row();
    if (sgKod->RowCount() > 1 || row != 0) {
        DeleteARow(sgKod, row);
        Shoes::NumberRows(*sgKod);
        if (row < sgKod->RowCount() - 1)
            sgKod->setRow(row);
    } else {
        btnClearClick();
    }
    edK->setText(QString::number(sgKod->RowCount()));
    EnableButton();
}

void TMarkirovka::sbDelAllClick()
{
    if (platform::isBusy())
        return;
    const int rows = sgKod->RowCount();
    Shoes::DiapBegin = 1;
    Shoes::DiapEnd = rows;
    if (Diapazon_frm->ShowModal() != QDialog::Accepted)
        return;
    if (Shoes::DiapBegin <= 1 && Shoes::DiapEnd >= rows) {
        btnClearClick();
        edK->setText(QString::number(sgKod->RowCount()));
        INN_CZ->setFocus();
        return;
    }
    sgKod->deleteRows(Shoes::DiapBegin - 1, Shoes::DiapEnd - Shoes::DiapBegin + 1);
    Shoes::NumberRows(*sgKod);
    if (sgKod->RowCount() == 1 && sgKod->Cells(1, 0).isEmpty())
        sgKod->setCells(0, 0, QString());
    edK->setText(QString::number(sgKod->RowCount()));
    refreshCommandState();
    sgKodZ->setFocus();
}

QString TMarkirovka::CheckKM()
{
    return Shoes::CheckKM(*sgKod, *sgKodZ);
}

QString TMarkirovka::CheckCharsKod()
{
    return Shoes::CheckCharsKod(*sgKod);
}

void TMarkirovka::refreshCommandState()
{
    EnableButton();
    if (!Shoes::TokenCRPT.isEmpty())
        GoodToken();
}
