/*
 * Loads an Ozon posting list page by page into the sgOzon grid and fits the strip of action
 * buttons to it. A list button leads to runOzonList, which requests pages until the cursor ends,
 * writes one row per posting and hands over to finishOzonList for titles, stored codes, column
 * widths, check marks and panels. Grid row 0 holds the titles, so postings start at row 1, and
 * RowChecks is indexed by grid row too. Painting and clicking share ShowChecks and RowChecks in
 * FbsUnit::Unit. buildPostingStrip has to run first, since it creates the panels shown and hidden
 * later.
 */
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsPostings.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using FbsUnit::OzonList;

namespace {

// FillKizFromOzonBase writes dm_ki here and dm_kiz in kTailCol. The other columns are addressed by
// plain numbers, so a change of layout must be carried through runOzonList, finishOzonList and
// paint together.
constexpr int kCodeCol = 7;
constexpr int kTailCol = 19;
// One more than kTailCol, the last column. It is applied after InitSgOzon, which shrinks the grid
// to two columns.
constexpr int kCols = 20;

// Paints the list grid as the lists colour their rows: the current row highlighted,
// other rows by their state, column 0 right-aligned in navy with the row's check box.
class OzonCellDelegate : public QStyledItemDelegate
{
public:
    // The grid is the parent and so deletes the delegate; the form is only borrowed and must
    // outlive it.
    explicit OzonCellDelegate(TFbsForm* form) : QStyledItemDelegate(form->sgOzon), m_form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        platform::StringGrid* grid = m_form->sgOzon;
        const int col = index.column();
        // Model rows leave out the title row: with one fixed row, index.row() 0 is grid row 1.
        // Cells, RowChecks and Row() are all used with grid rows, while columns need no shift.
        const int row = index.row() + grid->FixedRows();
        const QRect cell = option.rect;
        const QFontMetrics fm(option.font);
        const QString text = grid->Cells(col, row);
        painter->save();
        painter->setFont(option.font);
        // Text is drawn from a point, not into a rectangle, so without the clip a long article
        // would run over the next cells.
        painter->setClipRect(cell);
        if (col < grid->FixedCols()) {
            painter->fillRect(cell, option.palette.button());
            painter->setPen(QColor(Qt::darkBlue));
            // drawText takes the baseline, hence the ascent added to the top. With the cell's
            // right edge at 40 and a text 12 wide, the number starts at 24, leaving the left side
            // to the check box.
            painter->drawText(
                QPoint(cell.right() - fm.horizontalAdvance(text) - 4, cell.top() + 2 + fm.ascent()), text);
            if (FbsUnit::Unit.ShowChecks && row >= grid->FixedRows()) {
                QStyleOptionButton box;
                box.rect = m_form->checkBoxRect(cell);
                // A row beyond the end of RowChecks is drawn unticked instead of being read past
                // the list.
                const bool on = row < FbsUnit::Unit.RowChecks.size() && FbsUnit::Unit.RowChecks[row];
                box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
                grid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, grid);
            }
        } else {
            const bool current = row == grid->Row();
            // The Active group is named outright, so the current row keeps its full highlight when
            // the window loses focus. Other rows are coloured by the texts shown in columns 5, 6
            // and 10.
            painter->fillRect(
                cell, current ? option.palette.brush(QPalette::Active, QPalette::Highlight)
                              : QBrush(FbsUnit::OzonRowColour(grid->Cells(5, row), grid->Cells(6, row),
                                                              grid->Cells(10, row))));
            painter->setPen(current ? QColor(Qt::white) : QColor(Qt::black));
            painter->drawText(QPoint(cell.left() + 2, cell.top() + 2 + fm.ascent()), text);
        }
        painter->restore();
    }

private:
    TFbsForm* m_form;
};

// Left clicks released on the grid's cells, for the check boxes.
class ReleaseFilter : public QObject
{
public:
    ReleaseFilter(QObject* parent, std::function<void(const QPoint&)> onRelease)
        : QObject(parent), m_onRelease(std::move(onRelease))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                m_onRelease(mouse->position().toPoint());
        }
        // The base filter returns false, so the release still reaches the grid after the callback.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QPoint&)> m_onRelease;
};

// Wraps a control in a hidden panel of its own, so that it can be shown, hidden or given a width
// through the panel. A null content gives an empty panel.
QWidget* panel(QWidget* parent, const char* name, QWidget* content)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    if (content) {
        content->setParent(p);
        l->addWidget(content);
    }
    p->hide();
    return p;
}

} // namespace

// Creates the strip's controls, wraps them in panels and connects the clicks. The grid and the
// list buttons such as sbNewZakaz must exist already, since they are used here without being
// created.
void TFbsForm::buildPostingStrip()
{
    auto* strip = new QHBoxLayout(pKnopki);
    strip->setContentsMargins(0, 0, 0, 0);
    cbCheckAll = check(pKnopki, "cbCheckAll", QString());
    cbCheckAll->setChecked(true);
    cbCheckAll->setToolTip(u"Снять выделение со всех строк"_s);
    pCheckAll = panel(pKnopki, "pCheckAll", cbCheckAll);
    // Shown, but one pixel wide: the check box comes into sight when finishOzonList widens the
    // panel to 24 or 39.
    pCheckAll->setFixedWidth(1);
    pCheckAll->show();
    sbNewPostawkaOZ = button(pKnopki, "sbNewPostawkaOZ", u"Собрать заказы"_s);
    pNewPostawkaOZ = panel(pKnopki, "pNewPostawkaOZ", sbNewPostawkaOZ);
    sbSaveSticker = button(pKnopki, "sbSaveSticker", u"Скачать стикеры"_s);
    sbSaveXlsx = button(pKnopki, "sbSaveXlsx", u"Шаблон заполнения КИЗ"_s);
    sbKizMain = button(pKnopki, "sbKizMain", u"Работа с КИЗ"_s);
    cbVivod = button(pKnopki, "cbVivod", u"Проверить КИЗ в ЧЗ"_s);
    pSaveSticker = panel(pKnopki, "pSaveSticker", sbSaveSticker);
    pSaveXlsx = panel(pKnopki, "pSaveXlsx", sbSaveXlsx);
    sbKizOzon = button(pKnopki, "sbKizOzon", u"КИЗ в OZON"_s);
    sbKizOzon->setToolTip(u"Проверить наличие КИЗ в базе озона"_s);
    pKizOzon = panel(pKnopki, "pKizOzon", sbKizOzon);
    pAction = panel(pKnopki, "pAction", sbKizMain);
    pVivod = panel(pKnopki, "pVivod", cbVivod);
    sbDostavka = button(pKnopki, "sbDostavka", u"Передать в доставку"_s);
    pDostavka = panel(pKnopki, "pDostavka", sbDostavka);
    for (QWidget* w : {pCheckAll, pNewPostawkaOZ, pSaveSticker, pSaveXlsx, pKizOzon, pAction, pVivod})
        strip->addWidget(w);
    // The stretch takes the free space, which puts pDostavka at the right end, apart from the
    // other buttons.
    strip->addStretch();
    strip->addWidget(pDostavka);

    sgOzon->setItemDelegate(new OzonCellDelegate(this));
    sgOzon->setCellStyle([](int, int row, int role) -> QVariant {
        if (row != 0)
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::darkBlue);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    });
    // Item views get their mouse events on the viewport, so the filter sits there, and its
    // positions are already in the coordinates that indexAt and visualRect use.
    sgOzon->viewport()->installEventFilter(
        new ReleaseFilter(sgOzon, platform::guarded([this](const QPoint& at) { sgOzonMouseUp(at); })));

    // setChecked does not emit clicked, so finishOzonList can tick the box without running
    // cbCheckAllClick.
    connect(cbCheckAll, &QCheckBox::clicked, this, platform::guarded([this](bool) { cbCheckAllClick(); }));
    connect(sbNewZakaz, &QPushButton::clicked, this, platform::guarded([this](bool) { sbNewZakazClick(); }));
    connect(sbZakazGotov, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbZakazGotovClick(); }));
    connect(sbZakazDostavka, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbZakazDostavkaClick(); }));
    connect(sbZakasPVS, &QPushButton::clicked, this, platform::guarded([this](bool) { sbZakasPVSClick(); }));
    connect(sbZakazOtkaz, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbZakazOtkazClick(); }));
    connect(sbNewPostawkaOZ, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbNewPostawkaOZClick(); }));
    connect(sbDostavka, &QPushButton::clicked, this, platform::guarded([this](bool) { sbDostavkaClick(); }));
    connect(sbKizOzon, &QPushButton::clicked, this, platform::guarded([this](bool) { sbKizOzonClick(); }));
    connect(sbSaveXlsx, &QPushButton::clicked, this, platform::guarded([this](bool) { sbSaveXlsxClick(); }));
}

// Places the box 4 pixels from the cell's left edge and centres it vertically: in a cell 20 high,
// an indicator 14 high starts 3 below the top. paint and sgOzonMouseUp both call this, so the
// drawn box and the clickable area move together.
QRect TFbsForm::checkBoxRect(const QRect& cell) const
{
    const int w = sgOzon->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, sgOzon);
    const int h = sgOzon->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, sgOzon);
    return QRect(cell.left() + 4, cell.top() + (cell.height() - h) / 2, w, h);
}

void TFbsForm::sgOzonMouseUp(const QPoint& at)
{
    if (!FbsUnit::Unit.ShowChecks)
        return;
    const QModelIndex index = sgOzon->indexAt(at);
    // A click below the last row gives an invalid index, and only column 0 carries boxes.
    if (!index.isValid() || index.column() != 0)
        return;
    const int row = index.row() + sgOzon->FixedRows();
    // The upper bound is the size of RowChecks rather than the row count, because that is the list
    // indexed below.
    if (row < sgOzon->FixedRows() || row >= FbsUnit::Unit.RowChecks.size())
        return;
    if (!checkBoxRect(sgOzon->visualRect(index)).contains(at))
        return;
    FbsUnit::Unit.RowChecks[row] = !FbsUnit::Unit.RowChecks[row];
    // The view does not know about RowChecks, so the repaint has to be requested.
    sgOzon->viewport()->update();
}

void TFbsForm::cbCheckAllClick()
{
    const bool on = cbCheckAll->isChecked();
    // One entry per grid row, title row included, keeps the indexes equal to grid rows: 5 postings
    // give 6 entries.
    FbsUnit::Unit.RowChecks = QList<bool>(sgOzon->RowCount(), on);
    // The tooltip names what the next click will do, not the present state.
    cbCheckAll->setToolTip(on ? u"Снять выделение со всех строк"_s : u"Выделить все строки"_s);
    sgOzon->viewport()->update();
}

// Brings the grid back to its smallest shape, one fixed and one ordinary row and column.
// runOzonList then sets the real column count and adds rows with each page.
void TFbsForm::InitSgOzon()
{
    sgOzon->setColCount(2);
    sgOzon->setRowCount(2);
    sgOzon->setDefaultRowHeight(20);
    sgOzon->setFixedCols(1);
    sgOzon->setFixedRows(1);
}

// Fits the columns from first onwards in two passes: character sums for all texts, then a real
// layout for the near-widest. Starting at 1 leaves the row-number column as it is.
void TFbsForm::AutoSizeColumn(int first)
{
    const QFontMetrics fm(sgOzon->font());
    const int line = sgOzon->showGrid() ? 1 : 0;
    // Laying out every text of a long list is slow. The sum of a text's character
    // advances differs from its laid-out width by kerning only, a pixel or two, so
    // only the texts whose sum comes near the widest sum are laid out.
    QHash<QChar, int> advances;
    const auto roughWidth = [&](const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            auto it = advances.constFind(c);
            if (it == advances.constEnd())
                it = advances.insert(c, fm.horizontalAdvance(c));
            width += *it;
        }
        return width;
    };
    // If the largest sum is 120, only texts with a sum of at least 112 are laid out. Too small a
    // slack could pass over the text that is really widest.
    constexpr int kKerningSlack = 8;
    for (int col = first; col < sgOzon->ColCount(); ++col) {
        const QStringList texts = sgOzon->Cols(col);
        QList<int> rough(texts.size(), 0);
        int roughest = 0;
        for (qsizetype i = 0; i < texts.size(); ++i)
            roughest = std::max(roughest, rough[i] = roughWidth(texts[i]));
        int widest = 0;
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (!texts[i].isEmpty() && rough[i] + kKerningSlack >= roughest)
                widest = std::max(widest, fm.horizontalAdvance(texts[i]));
        // A widest text of 118 gives 118 + 1 + 10 = 129 when grid lines are on. An empty column
        // and kTailCol get -1 instead of a measured width.
        sgOzon->setColWidths(col, col == kTailCol || widest == 0 ? -1 : widest + line + 10);
    }
}

bool TFbsForm::anyCode() const
{
    // Row 0 is skipped, as a column title would otherwise count as a code.
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (!sgOzon->Cells(listCodeCol(), row).isEmpty())
            return true;
    return false;
}

void TFbsForm::sbNewZakazClick()
{
    runOzonList(int(OzonList::New));
}

void TFbsForm::sbZakazGotovClick()
{
    runOzonList(int(OzonList::Ready));
}

void TFbsForm::sbZakazDostavkaClick()
{
    runOzonList(int(OzonList::Delivering));
}

void TFbsForm::sbZakasPVSClick()
{
    runOzonList(int(OzonList::Delivered));
}

void TFbsForm::sbZakazOtkazClick()
{
    runOzonList(int(OzonList::Cancelled));
}

// Loads one list from first page to last; which is an OzonList value passed as int. finishOzonList
// is reached only when paging ends normally, while a failed request, an unreadable answer or an
// empty first page returns earlier.
void TFbsForm::runOzonList(int which)
{
    const auto list = OzonList(which);
    const FbsUnit::OzonListKind& kind = FbsUnit::OzonListOf(list);
    sgFbs->hide();
    sgOzon->show();
    const bool lockButtons = list != OzonList::New;
    if (lockButtons)
        DisableOrderButtons();
    // Runs on each way out, error returns included. Being declared before announce, it is
    // destroyed after it, so on an early return the grid update closes before the buttons come
    // back.
    const auto unlock = qScopeGuard([&] {
        if (lockButtons)
            EnableOrderButtons();
    });
    // The filter is read once, so each page is requested with the same dates and warehouse even if
    // the fields are edited while pending events are handled below.
    const QDate since = dtOzon_N->date();
    const QDate to = dtOzon_E->date();
    const QString warehouse = edWarehouseId->text();
    QString cursor;
    int written = 0;
    // The pages reach the view at the end in one go: announcing each page's rows would
    // have the view lay itself out again while every later request waits.
    sgOzon->beginUpdate();
    auto announce = qScopeGuard([this] { sgOzon->endUpdate(); });
    for (bool first = true;; first = false) {
        if (list == OzonList::Delivering)
            QCoreApplication::processEvents();
        int code = 0;
        const QString answer =
            OzonRequest(u"v4/posting/fbs/list"_s,
                        FbsUnit::OzonPostingsBody(kind.statuses, since, to, warehouse, cursor), code, true);
        // Rows from earlier pages stay in the grid; the guards close the update and unlock the
        // buttons.
        if (code != 200) {
            FbsUnit::OzonErrorMessage(answer, code);
            return;
        }
        const FbsUnit::OzonPostingsPage page = FbsUnit::ReadOzonPostings(answer);
        if (!page.readable) {
            // An answer that is no JSON object ends the list; the rows read so far stay.
            FbsUnit::OzonErrorMessage(answer, code);
            return;
        }
        if (page.postings.isEmpty()) {
            if (!first)
                break; // the list ended on an empty page: what was read is the list
            platform::prompt().showMessage(kind.emptyMessage);
            ClearSgOzon();
            if (list == OzonList::New)
                pNewPostawkaOZ->hide();
            return;
        }
        // The old list is cleared only once a page with postings has arrived, so a failed first
        // request leaves it in the grid.
        if (first) {
            ClearSgOzon();
            InitSgOzon();
            sgOzon->setColCount(kCols);
        }
        // written still counts the earlier pages only: with 100 rows from them and 40 postings
        // here, the grid gets 141 rows, title row included.
        sgOzon->setRowCount(written + 1 + int(page.postings.size()));
        for (const FbsUnit::OzonPosting& p : page.postings) {
            // Counting up before use puts the first posting in row 1 and makes the number in
            // column 0 equal to the grid row.
            const int row = ++written;
            sgOzon->setCells(0, row, QString::number(row));
            sgOzon->setCells(1, row, p.number);
            sgOzon->setCells(2, row, p.article);
            sgOzon->setCells(3, row, p.price);
            sgOzon->setCells(4, row, p.shipmentDate);
            sgOzon->setCells(5, row, p.status);
            sgOzon->setCells(6, row, p.substatus);
            if (kind.allColumns) {
                sgOzon->setCells(8, row, p.quantity);
                sgOzon->setCells(9, row, p.sku);
                sgOzon->setCells(16, row, p.warehouse);
            }
            sgOzon->setCells(18, row, p.scanit);
        }
        // A cursor that leads to no new page would ask for the same page for ever.
        if (!page.hasNext || page.cursor.isEmpty() || page.cursor == cursor)
            break;
        cursor = page.cursor;
    }
    // Closed by hand so that finishOzonList works on a grid whose rows are announced; dismissing
    // the guard keeps endUpdate from running twice.
    sgOzon->endUpdate();
    announce.dismiss();
    finishOzonList(which);
}

// Completes a loaded grid in a fixed order: titles, codes, widths, then the panels, whose
// visibility depends on what the cells hold.
void TFbsForm::finishOzonList(int which)
{
    const auto list = OzonList(which);
    const FbsUnit::OzonListKind& kind = FbsUnit::OzonListOf(list);
    const bool base = FbsUnit::Unit.OzonBaseOpen && m_ozonBase;
    const QStringList titles{
        u"№"_s,         u"Номер заказа"_s, u"Артикул, название"_s, u"Цена, валюта"_s, u"Срок отгрузки"_s,
        u"Состояние"_s, u"Статус"_s};
    for (int col = 0; col < titles.size(); ++col)
        sgOzon->setCells(col, 0, titles[col]);
    sgOzon->setCells(18, 0, u"QR-код стикера"_s);
    if (kind.allColumns) {
        if (list == OzonList::Ready)
            sgOzon->setCells(kCodeCol, 0, u"КИЗ"_s);
        sgOzon->setCells(8, 0, list == OzonList::New ? u"Количество"_s : u"Кол-во"_s);
        sgOzon->setCells(9, 0, u"SKU"_s);
        sgOzon->setCells(16, 0, u"Склад"_s);
        sgOzon->setCells(17, 0, u"ГТИН"_s);
    }
    // This follows the titles, because it may replace the short code title with a longer one that
    // a later assignment would undo. It precedes the sizing so that the codes are measured too.
    if (base)
        FillKizFromOzonBase();
    AutoSizeColumn();
    if (kind.checks) {
        // Makes room for the check box beside the row number, for example 25 becomes 40. Sizing
        // column 0 again afterwards would lose the extra.
        sgOzon->setColWidths(0, sgOzon->ColWidths(0) + 15);
        FbsUnit::Unit.ShowChecks = true;
        // Each posting starts ticked, in step with the check-all box.
        FbsUnit::Unit.RowChecks = QList<bool>(sgOzon->RowCount(), true);
        cbCheckAll->setChecked(true);
        cbCheckAll->setToolTip(u"Снять выделение со всех строк"_s);
        pKizOzon->show();
    }
    switch (list) {
    case OzonList::New: {
        pCheckAll->setFixedWidth(24);
        pNewPostawkaOZ->show();
        // The warehouse is remembered by the text of its choice, which is what the
        // cabinet looks for when it opens again.
        if (base)
            for (const auto& [name, value] : {std::pair{u"warehouse_id"_s, cbWarehouse->currentText()},
                                              std::pair{u"magazin_id"_s, cbMagazin->currentText()}})
                if (!value.isEmpty())
                    WriteBaseSetting(name, value);
        pAction->setVisible(anyCode());
        bool everyQr = true;
        // One row without a QR text is enough to hide pSaveXlsx, and the loop stops there.
        for (int row = 1; row < sgOzon->RowCount() && everyQr; ++row)
            everyQr = !sgOzon->Cells(18, row).isEmpty();
        pSaveXlsx->setFixedWidth(178);
        pSaveXlsx->setVisible(everyQr);
        break;
    }
    case OzonList::Ready: {
        pCheckAll->setFixedWidth(39);
        pSaveSticker->setFixedWidth(123);
        pSaveSticker->show();
        pSaveXlsx->setFixedWidth(178);
        pSaveXlsx->show();
        const bool codes = anyCode();
        pAction->setVisible(codes);
        pVivod->setFixedWidth(155);
        pVivod->setVisible(codes);
        bool allCarried = true;
        // Compares with the translated substatus in column 6, so this wording has to match the
        // name table's. A single posting with another substatus keeps pDostavka visible.
        for (int row = 1; row < sgOzon->RowCount() && allCarried; ++row)
            allCarried = sgOzon->Cells(6, row) == u"В перевозке"_s;
        pDostavka->setVisible(!allCarried);
        break;
    }
    case OzonList::Delivering: {
        const bool codes = anyCode();
        pAction->setVisible(codes);
        pVivod->setFixedWidth(155);
        pVivod->setVisible(codes);
        break;
    }
    case OzonList::Delivered:
    case OzonList::Cancelled:
        pAction->setVisible(anyCode());
        break;
    }
    // A run that returned early never gets here, so it does not set the mode of a list it failed
    // to load.
    FbsUnit::Unit.GridMode = kind.mode;
    sgOzon->viewport()->update();
}

// Adds the stored codes to the listed postings, using the posting number in column 1 as the key.
// Rows without a binding are left as they are.
void TFbsForm::FillKizFromOzonBase()
{
    if (!m_ozonBase)
        return;
    sgOzon->beginUpdate();
    // One read of the bindings of the listed postings: a lookup by key per row.
    m_ozonBase->batch([&] {
        for (int row = 1; row < sgOzon->RowCount(); ++row) {
            const std::optional<QVariantMap> bound =
                m_ozonBase->find(u"oz_cz"_s, {{u"zakaz"_s, sgOzon->Cells(1, row)}});
            if (!bound)
                continue;
            const QVariant code = bound->value(u"dm_ki"_s);
            // A null dm_ki leaves the cell untouched, whereas dm_kiz is written either way, a null
            // one as empty text.
            if (!code.isNull())
                sgOzon->setCells(kCodeCol, row, code.toString());
            sgOzon->setCells(kTailCol, row, bound->value(u"dm_kiz"_s).toString());
        }
        return true;
    });
    sgOzon->endUpdate();
    // The sizing has to come before the width test: above 100 pixels the column has room for the
    // long title, otherwise the present title stays.
    AutoSizeColumn(1);
    if (sgOzon->ColWidths(kCodeCol) > 100)
        sgOzon->setCells(kCodeCol, 0, u"Код маркировки (КИЗ)"_s);
}
