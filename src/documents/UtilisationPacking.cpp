/*
 * Fills a variable characteristic, such as a quantity, into marking codes: the value stands in
 * column 3 of sgKod, its element goes into the code tail in column 2, and sgKodZ carries the
 * column titles. buildPackingTab creates the controls, and connectPackingGrid wires a grid that
 * already exists. A value can come from one field for the whole table, from entry cell by cell or
 * from an imported workbook, and startPackingMode sets the grid up for all three. While the Scale
 * grid kind is current, EditRow and EditCol remember an edited cell until the cursor or the focus
 * leaves it, and SetFasovkaRow then rewrites its tail.
 */
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/Packing.h"
#include "documents/UtilisationTabs.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;
using Packing::Kind;

namespace {

// The action list of the tab.
enum Action
{
    // The values are the positions of the entries that buildPackingTab puts into cbActionPX and
    // are compared directly with currentIndex(), so both must keep the same order.
    SameValue,
    ByHand,
    FromWorkbook
};

// Every cell editor the code grid opens takes only digits and backspace.
class DigitEditors : public QObject
{
public:
    static constexpr const char* kFiltered = "digitsOnly";
    // The viewport is both the watched object and the parent, so the filter lives as long as the
    // viewport and needs no delete of its own.
    explicit DigitEditors(QWidget* viewport) : QObject(viewport) { viewport->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A child is whole only once polished (it is not yet a line edit when added).
        if (e->type() == QEvent::ChildPolished)
            if (auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(e)->child()))
                if (!editor->property(kFiltered).toBool()) {
                    // The mark stays on the editor, so a line edit that is polished again does not
                    // get a second key filter.
                    editor->setProperty(kFiltered, true);
                    platform::filterTypedKeys(editor, platform::isDigitOrBackspace);
                }
        // False lets the viewport go on handling the event; this filter only observes.
        return false;
    }
};

// Lays the widgets side by side in a new container without margins. Controls created with a null
// parent get their owner here, and the trailing stretch keeps them at the left when the page is
// wider than the row.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : widgets) {
        c->setParent(w);
        h->addWidget(c);
    }
    h->addStretch(1);
    return w;
}

} // namespace

TUtilisationTabs::TUtilisationTabs()
{
    // Gives the Scale kind the packingWeights flag. The grid handlers below return early unless
    // the current kind has it, which is the case once startPackingMode holds this kind.
    CodeGridKind::slot(CodeGridKind::Kind::Scale) = {.packingWeights = true};
}

TUtilisationTabs::~TUtilisationTabs()
{
    // The slot lies outside this object, so its flag has to be reset here and does not vanish with
    // the tabs.
    CodeGridKind::slot(CodeGridKind::Kind::Scale) = {};
}

// Builds the page from top to bottom and connects the signals last, so the starting values set
// here do not reach the handlers. tsFasovka must exist before the call, as it is the parent of the
// rows.
void TUtilisationTabs::buildPackingTab()
{
    QWidget* form = mainForm();
    cbTipCharakt = list(nullptr, "cbTipCharakt", Packing::kindNames());
    cbTipCharakt->setCurrentIndex(0);
    cbTipCharakt->setFixedWidth(137);
    edVolumeUtil = edit(nullptr, "edVolumeUtil");
    edVolumeUtil->setText(u"100"_s);
    // The length limit and the unit start as those of Quantity; cbTipCharaktSelect and
    // sbShablonOpenClick replace both when the characteristic changes.
    edVolumeUtil->setMaxLength(Packing::info(Kind::Quantity).maxLength);
    edVolumeUtil->setFixedWidth(70);
    lbVolumeUtil = platform::make<QLabel>(nullptr, "lbVolumeUtil");
    lbVolumeUtil->setText(Packing::info(Kind::Quantity).unit);
    cbActionPX =
        list(nullptr, "cbActionPX",
             {u"Заполнить одинаковым значением"_s, u"Заполнить вручную"_s, u"Заполнить из шаблона Excel"_s});
    cbActionPX->setCurrentIndex(SameValue);
    sbStartPX = button(nullptr, "sbStartPX", u"Выполнить"_s);
    sbShablonSave = button(nullptr, "sbShablonSave", u"Сохранить шаблон"_s);
    sbShablonSave->setToolTip(u"Сохранить шаблон для заполнения характеристик в Excel"_s);
    sbShablonSave->hide();
    sbShablonOpen = button(nullptr, "sbShablonOpen", u"Открыть шаблон"_s);
    sbShablonOpen->hide();
    appendToTab(tsFasovka,
                row(tsFasovka, {new QLabel(u"Характеристика:"_s), cbTipCharakt, edVolumeUtil, lbVolumeUtil}));
    appendToTab(tsFasovka, row(tsFasovka, {cbActionPX, sbStartPX, sbShablonSave, sbShablonOpen}));

    cbDivCode = check(tsFasovka, "cbDivCode", u"Добавить код для операции разделения товаров"_s);
    edBigCode = edit(nullptr, "edBigCode");
    edBigCode->setMinimumWidth(420);
    sbAddBigCode = button(nullptr, "sbAddBigCode", u"..."_s);
    sbAddBigCode->setFixedWidth(32);
    pBigKode = panel(tsFasovka, "pBigKode", {edBigCode, sbAddBigCode});
    pBigKode->hide();
    appendToTab(tsFasovka, cbDivCode);
    appendToTab(tsFasovka, pBigKode);

    // The scales have no exchange in this program: their controls stay hidden and idle.
    sbGetWeight = button(nullptr, "sbGetWeight", u"Получить вес"_s);
    sbNil = button(nullptr, "sbNil", u">0<"_s);
    sbTara = button(nullptr, "sbTara", u"-T-"_s);
    sbScaleEdit = button(nullptr, "sbScaleEdit", QString());
    lbWeight = platform::make<QLabel>(nullptr, "lbWeight");
    cbAvtoObmen = check(nullptr, "cbAvtoObmen", u"Автоматический обмен"_s);
    cbScaleName = list(nullptr, "cbScaleName", {u"ЭМУЛЯТОР"_s, u"Штрих-Принт"_s, u"Масса-К"_s, u"CAS"_s});
    ScaleCOM = list(nullptr, "ScaleCOM", {});
    bbOpen = button(nullptr, "bbOpen", u"Подключить"_s);
    bbClose = button(nullptr, "bbClose", u"Отключить"_s);
    edRealW = edit(nullptr, "edRealW");
    cbNoPrint = check(nullptr, "cbNoPrint", u"Не печатать этикетки"_s);
    pScale = panel(tsFasovka, "pScale",
                   {sbGetWeight, sbNil, sbTara, sbScaleEdit, lbWeight, cbAvtoObmen, cbScaleName, ScaleCOM,
                    bbOpen, bbClose, edRealW, cbNoPrint});
    pScale->hide();
    appendToTab(tsFasovka, pScale);
    // The rows keep to the top of the page.
    if (auto* box = qobject_cast<QBoxLayout*>(tsFasovka->layout()))
        box->addStretch(1);

    using T = TUtilisationTabs;
    QObject::connect(sbStartPX, &QPushButton::clicked, form, platform::guarded(this, &T::sbStartPXClick));
    QObject::connect(cbActionPX, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::cbActionPXSelect));
    // The activated signal comes from a choice made by the user, not from setCurrentIndex(), so
    // sbShablonOpenClick can select the characteristic it has read without setting off the
    // question about the whole table.
    QObject::connect(cbTipCharakt, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::cbTipCharaktSelect));
    QObject::connect(sbShablonSave, &QPushButton::clicked, form,
                     platform::guarded(this, &T::sbShablonSaveClick));
    QObject::connect(sbShablonOpen, &QPushButton::clicked, form,
                     platform::guarded(this, &T::sbShablonOpenClick));
    QObject::connect(cbDivCode, &QCheckBox::toggled, form, platform::guarded(this, &T::cbDivCodeClick));
    QObject::connect(sbAddBigCode, &QPushButton::clicked, form,
                     platform::guarded(this, &T::sbAddBigCodeClick));
    platform::routeTypedKeys(edVolumeUtil, [this](QChar& key) { edVolumeUtilKeyPress(key); });
}

// Call this once sgKod exists with its model: the cell change is connected to the selection model
// of that moment and would not follow a later replacement.
void TUtilisationTabs::connectPackingGrid()
{
    QWidget* form = mainForm();
    using T = TUtilisationTabs;
    QObject::connect(sgKod, &platform::StringGrid::cellEdited, form,
                     platform::guarded(this, &T::sgKodSetEditText));
    QObject::connect(sgKod->selectionModel(), &QItemSelectionModel::currentChanged, form,
                     platform::guarded([this](const QModelIndex& now, const QModelIndex&) {
                         // The fixed rows are added to the model row to get the row number that is
                         // compared with EditRow: with one fixed row, model row 0 becomes row 1.
                         sgKodSelectCell(now.column(), now.row() + sgKod->FixedRows());
                     }));
    // Leaving the grid (or its cell editor) for another control of the window.
    QObject::connect(
        qApp, &QApplication::focusChanged, form, platform::guarded([this](QWidget* old, QWidget* now) {
            const auto inGrid = [this](QWidget* w) { return w && (w == sgKod || sgKod->isAncestorOf(w)); };
            // A null new widget means that no widget of the program has the focus, as when the
            // user switches to another program; the edit then stays pending.
            if (inGrid(old) && now && !inGrid(now))
                sgKodExit();
        }));
    // The grid takes only digits and backspace as typed keys while its cells are edited.
    platform::filterTypedKeys(
        sgKod, [this](QChar key) { return !sgKod->Editable() || platform::isDigitOrBackspace(key); });
    // An open cell editor receives its own key events, so the filter on the grid above does not
    // cover it.
    new DigitEditors(sgKod->viewport());
}

int TUtilisationTabs::packingKind() const
{
    // With nothing selected the index is -1 and becomes 0, so callers can cast the result to Kind
    // without leaving the range of kKinds values.
    return std::clamp(cbTipCharakt->currentIndex(), 0, Packing::kKinds - 1);
}

// Only widens, so columns further right survive: a count of 4 makes column 3 available, while a
// grid with 5 columns keeps its fifth. Both grids are treated alike to keep the titles over their
// columns.
void TUtilisationTabs::widenGrids(int count)
{
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        if (g->ColCount() < count)
            g->setColCount(count);
}

void TUtilisationTabs::startPackingMode()
{
    // The kind is held first because sgKodSetEditText, sgKodSelectCell and sgKodExit ignore what
    // happens in the grid until packingWeights is current.
    CodeGridKind::hold(CodeGridKind::Kind::Scale);
    sgKod->setEditable(true);
    sgKod->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgKod->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // An editor is opened at once only in a visible grid with a current cell; otherwise the grid
    // just becomes editable.
    if (sgKod->isVisible() && sgKod->currentIndex().isValid())
        sgKod->edit(sgKod->currentIndex());
}

// ---------------------------------------------------------------------------
// "Выполнить"

void TUtilisationTabs::sbStartPXClick()
{
    // Either applies one value to all rows or prepares column 3 for entry by hand or import. The
    // element is written into the tail in column 2, so a single row without a tail stops the work
    // before anything changes.
    auto& ask = platform::prompt();
    const int rows = sgKod->RowCount();
    int noTail = 0;
    for (int r = 0; r < rows; ++r)
        if (sgKod->Cells(2, r).isEmpty())
            ++noTail;
    if (noTail > 0) {
        ask.showMessage(u"Не все коды в таблице содержат криптографическую часть, всего "_s +
                        QString::number(noTail) +
                        u"\r\nУдалите их из таблицы и повторите заполнение характеристик"_s);
        return;
    }
    const Kind kind = Kind(packingKind());
    const Packing::KindInfo& info = Packing::info(kind);
    if (cbActionPX->currentIndex() == SameValue) {
        const QString value = edVolumeUtil->text().trimmed();
        // A refusal carries both the message to show and the text to put back into the field. The
        // table is still untouched at this point.
        if (const auto refusal = Packing::checkValue(kind, value)) {
            ask.showMessage(refusal->message);
            edVolumeUtil->setText(refusal->reset);
            return;
        }
        widenGrids(4);
        sgKodZ->setCells(3, 0, info.title);
        // The tails are gathered first, so applyToAll works on a plain list and the grid is
        // written in one pass. That pass lies between beginUpdate and endUpdate, which must stay
        // paired.
        QStringList tails;
        tails.reserve(rows);
        for (int r = 0; r < rows; ++r)
            tails.append(sgKod->Cells(2, r));
        Packing::applyToAll(kind, value, tails);
        sgKod->beginUpdate();
        for (int r = 0; r < rows; ++r) {
            sgKod->setCells(2, r, tails.at(r));
            sgKod->setCells(3, r, value);
        }
        sgKod->endUpdate();
        CorrektColumn();
    } else {
        widenGrids(4);
        // Each characteristic keeps its own title here, so a table saved now names
        // the characteristic it is read back as.
        sgKodZ->setCells(3, 0, info.title);
        sgKod->beginUpdate();
        // Column 3 may already hold text. Whatever does not pass as a quantity is blanked,
        // whichever characteristic is selected; the tails in column 2 stay as they are on this
        // path.
        for (int r = 0; r < rows; ++r)
            if (!Packing::validValue(Kind::Quantity, sgKod->Cells(3, r)))
                sgKod->setCells(3, r, QString());
        sgKod->endUpdate();
        sgKod->setColWidths(3, 120);
        sgKodZ->setColWidths(3, 120);
    }
    startPackingMode();
}

// ---------------------------------------------------------------------------
// Manual entry

void TUtilisationTabs::SetFasovkaRow(int row)
{
    // Brings the tail of one row in line with its value in column 3. The row was noted earlier,
    // and the table may have shrunk since, so a number outside it is ignored.
    if (row < 0 || row >= sgKod->RowCount())
        return;
    const QString value = sgKod->Cells(3, row);
    const Kind kind = Kind(packingKind());
    const QString tail = sgKod->Cells(2, row);
    if (Packing::validValue(kind, value)) {
        sgKod->setCells(2, row, Packing::withElement(kind, tail, value));
        CorrektColumn();
    } else if (value.isEmpty()) {
        // An emptied cell takes the element out of the tail as well, so that the table and the
        // code still agree.
        sgKod->setCells(2, row, Shoes::CutFasovka(tail));
    } else if (Shoes::OnlyDigits(value)) {
        // More digits than the identifier holds: the code keeps no element, and the
        // cell no value it does not carry; the user is told so.
        sgKod->setCells(2, row, Shoes::CutFasovka(tail));
        sgKod->setCells(3, row, QString());
        // checkValue is asked here only for its explanation; if it gives none, the message starts
        // with the value itself. Lines are counted from 1 for the user, so row 0 is reported as 1.
        const auto refusal = Packing::checkValue(kind, value);
        platform::prompt().showMessage(
            (refusal ? refusal->message + u"\r\n"_s : QString()) + u"Значение \""_s + value +
            u"\" в строке "_s + QString::number(row + 1) + u" не записано в код, введите его заново"_s);
    }
}

void TUtilisationTabs::sgKodSetEditText(int col, int row)
{
    // Only notes which cell was edited. The tail is rewritten when the cursor or the focus leaves
    // the cell, so a value is not judged while the user is still on it. An EditRow of -1 means
    // that nothing is pending.
    if (pages->currentWidget() != tsFasovka || !CodeGridKind::current().packingWeights)
        return;
    EditRow = row;
    EditCol = col;
}

void TUtilisationTabs::sgKodSelectCell(int col, int row)
{
    if (pages->currentWidget() != tsFasovka || !CodeGridKind::current().packingWeights || EditRow < 0)
        return;
    // The exchange clears EditRow before SetFasovkaRow runs, so a message box opened there, which
    // moves the focus and can lead to sgKodExit, finds nothing pending. After an edit in row 4, a
    // move to row 5 thus handles row 4 once.
    if (col != EditCol || row != EditRow)
        SetFasovkaRow(std::exchange(EditRow, -1));
}

void TUtilisationTabs::sgKodExit()
{
    if (pages->currentWidget() != tsFasovka || !CodeGridKind::current().packingWeights)
        return;
    // What is typed in an open editor counts as edited.
    sgKod->closeCellEditor();
    // EditRow is tested only after the editor is closed, because closing it can report the last
    // typed value through sgKodSetEditText.
    if (EditRow >= 0)
        SetFasovkaRow(std::exchange(EditRow, -1));
}

// ---------------------------------------------------------------------------
// Switches

void TUtilisationTabs::cbActionPXSelect()
{
    // cbTipCharaktSelect runs this too, so the controls are set from the position in the list
    // alone.
    const int action = cbActionPX->currentIndex();
    if (action == SameValue) {
        edVolumeUtil->show();
        cbTipCharakt->setFixedWidth(137);
        sbStartPX->show();
        sbShablonSave->hide();
        sbShablonOpen->hide();
        return;
    }
    edVolumeUtil->hide();
    cbTipCharakt->setFixedWidth(210);
    // Entry by hand and from a workbook need no value beforehand, so choosing them starts the work
    // at once: sbStartPXClick reads the same list and takes its second branch. The start button
    // has no further use then and is hidden.
    sbStartPXClick();
    sbStartPX->hide();
    sbShablonSave->setVisible(action == FromWorkbook);
    sbShablonOpen->setVisible(action == FromWorkbook);
}

void TUtilisationTabs::cbTipCharaktSelect()
{
    const Kind kind = Kind(packingKind());
    const Packing::KindInfo& info = Packing::info(kind);
    // Once packing entry is on, the tails may carry elements of the former characteristic, so a
    // change affects the whole table and needs consent. Before that, only the unit, title and
    // length limit change.
    if (CodeGridKind::current().packingWeights) {
        if (!platform::prompt().confirmCenter(
                u"Вы уверены, что хотите изменить тип характеристики во всей таблице?"_s,
                platform::MsgType::Warning))
            return;
        const int rows = sgKod->RowCount();
        // All rows are checked before the first write, so a refusal leaves the table whole. With
        // 1234567 in some row, which is seven characters, a switch to anything but Quantity stops
        // here.
        if (kind != Kind::Quantity)
            for (int r = 0; r < rows; ++r)
                if (sgKod->Cells(3, r).size() > 6) {
                    platform::prompt().showMessage(
                        u"Значение характеристики не может превышать 6 символов\r\n"
                        u"Исправьте таблицу и загрузите заново"_s);
                    return;
                }
        sgKod->beginUpdate();
        for (int r = 0; r < rows; ++r) {
            const QString value = sgKod->Cells(3, r);
            // The old element is cut before the new one is appended, otherwise the tail would
            // carry both. A row without a value keeps the bare tail.
            const QString tail = Shoes::CutFasovka(sgKod->Cells(2, r));
            sgKod->setCells(2, r, value.isEmpty() ? tail : tail + Packing::element(kind, value));
        }
        sgKod->endUpdate();
    }
    lbVolumeUtil->setText(info.unit);
    // Column 3 is there only after something has widened the grid; a narrower one has no title to
    // replace.
    if (sgKodZ->ColCount() > 3)
        sgKodZ->setCells(3, 0, info.title);
    edVolumeUtil->setMaxLength(info.maxLength);
    CorrektColumn();
    // For entry by hand or from a workbook this goes through sbStartPXClick again, which prepares
    // the table for the new characteristic.
    cbActionPXSelect();
}

void TUtilisationTabs::edVolumeUtilKeyPress(QChar& key)
{
    // Copy and paste pass the filter, so the field can receive other characters that way;
    // sbStartPXClick checks the value as a whole before using it.
    if (!platform::isDigitBackspaceOrCopyPaste(key))
        key = QChar();
}

void TUtilisationTabs::cbDivCodeClick()
{
    pBigKode->setVisible(cbDivCode->isChecked());
}

void TUtilisationTabs::sbAddBigCodeClick()
{
    const QString file = platform::prompt().openFile(
        u"Открыть файл с кодом маркировки"_s, u"Файл с кодом маркировки (*.csv), (*.txt) |*.csv;*.txt"_s,
        AppSettings::read(DocumentsSettings::PathPX));
    // The file itself is not read: the code is typed into the field.
    if (!file.isEmpty())
        AppSettings::write(DocumentsSettings::PathPX, QFileInfo(file).absolutePath());
}

// ---------------------------------------------------------------------------
// The characteristic table in Excel

void TUtilisationTabs::sbShablonSaveClick()
{
    sbSaveXlsxClick();
}

void TUtilisationTabs::sbShablonOpenClick()
{
    // The import names its file in the status bar; without one nothing was read.
    const QString shown = sBarPanel1->text();
    // The text is cleared so that whatever stands there afterwards comes from the import; if
    // nothing appears, the old text is put back.
    sBarPanel1->clear();
    Excel1Click();
    platform::pumpEvents();
    if (sBarPanel1->text().isEmpty()) {
        sBarPanel1->setText(shown);
        return;
    }
    // The title over column 3 tells the characteristic, because sbStartPXClick writes info.title
    // there before the table is saved. A change to the titles would therefore keep older workbooks
    // from being recognised.
    std::optional<Kind> kind = Packing::kindOfTitle(sgKodZ->ColCount() > 3 ? sgKodZ->Cells(3, 0) : QString());
    if (kind) {
        cbTipCharakt->setCurrentIndex(int(*kind));
        const Packing::KindInfo& info = Packing::info(*kind);
        lbVolumeUtil->setText(info.unit);
        edVolumeUtil->setMaxLength(info.maxLength);
    } else {
        platform::prompt().showMessage(
            u"Не возможно понять тип характеристики в таблице, выберите его в ручную"_s);
        cbTipCharakt->showPopup();
        // The opened list does not hold up the import: the rows are filled with the characteristic
        // selected at this moment. A later choice goes through cbTipCharaktSelect, which replaces
        // the elements after asking.
        kind = Kind(packingKind());
    }
    widenGrids(4);
    const int rows = sgKod->RowCount();
    int missing = 0;
    sgKod->beginUpdate();
    for (int r = 0; r < rows; ++r) {
        QString value = sgKod->Cells(3, r);
        QString tail = sgKod->Cells(2, r);
        // The call can change both the value and the tail, so both are written back. A true result
        // counts the row as lacking its characteristic.
        if (Packing::applyTableValue(*kind, value, tail))
            ++missing;
        sgKod->setCells(2, r, tail);
        sgKod->setCells(3, r, value);
    }
    sgKod->endUpdate();
    if (missing > 0)
        platform::prompt().showMessage(
            u"Не для всех кодов ("_s + QString::number(missing) +
            u") заполнена переменная характеристика\r\nВведите ее в ручную в пустых "
            u"строках"_s);
    CorrektColumn();
    startPackingMode();
}
