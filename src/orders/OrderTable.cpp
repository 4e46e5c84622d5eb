/*
 * Connects the tool buttons of the session window to the filling, saving, searching and clearing
 * of its two order grids. An import picks a file, turns it into rows with the OrderTableFiles
 * routines, clears sgNew and refills it, then brings the card list into sgZakaz so that the new
 * lines can be matched with cards by GTIN. Parsing and matching are left to those routines, while
 * dialogs, visibility of controls and mode changes are handled here. SUZ_Unit::GridMode steers the
 * reload of cards and the export, Shoes::KodTG decides the column layout, and sgTovarShad is the
 * source for searches.
 */
#include "orders/OrderTable.h"

#include "common/MainParts.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/LoadCsvToGrid.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "operator/SuzCardListHooks.h"
#include "operator/Vocabularies.h"
#include "orders/OrderEntryPart.h"
#include "orders/OrderTableFiles.h"
#include "orders/OrdersSettings.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "platform/Xlsx.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;
using namespace OrderTableFiles;

namespace {

const QString kNoCardsCaption = u"Подтверждение создания заказа"_s;

// A QPointer turns null by itself when the widget is destroyed with its parent form, so
// orderTable() gives null then instead of a dangling pointer.
QPointer<TOrderTable> g_orderTable;

// An open dialog of one file; the chosen folder is remembered under `folderKey`.
// Empty when cancelled; `filter` receives the file type picked (from 0).
QString chooseFile(const QString& caption, const QString& filters, const AppSettings::Key& folderKey,
                   int* filter = nullptr)
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::OpenFile;
    request.caption = caption;
    request.filter = filters;
    request.directory = AppSettings::read(folderKey);
    const platform::PromptAnswer answer = platform::prompt().ask(request);
    if (answer.files.isEmpty())
        return {};
    // The folder is stored only after a file was really picked; a cancelled dialog leaves the old
    // folder and the caller's filter value as they were.
    AppSettings::write(folderKey, QFileInfo(answer.files.first()).absolutePath());
    if (filter)
        *filter = answer.choice;
    return answer.files.first();
}

// The lines of a text file: UTF-8 with its byte-order mark, otherwise the single-byte
// code page; nullopt when it cannot be read.
std::optional<QStringList> readLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // readAll() has no failure result of its own, so a read that broke off halfway shows only in
    // the file's error state.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QString text;
    if (data.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(data.mid(3));
    else
        text = platform::fromCp1251(data);
    // The pair has to be replaced before the lone carriage return. The other way round "a\r\nb"
    // would become "a\n\nb" and gain an empty line.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Splitting "a\nb\n" gives "a", "b" and an empty string, and the last one is dropped here. An
    // empty file ends up as an empty list, so callers must test for that before taking the first
    // line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line starts none
    return lines;
}

bool askOrderWithoutCards(const QString& text)
{
    // Closing the box or any answer other than Yes counts as a refusal.
    return platform::prompt().messageBox(text + u"\r\nСоздаем в любом случае?"_s, kNoCardsCaption,
                                         platform::Button::Yes | platform::Button::No,
                                         platform::MsgType::Confirmation) == platform::ModalResult::Yes;
}

// Runs its handler each time a box's list opens (the list's view is shown with it).
class DropDownWatch : public QObject
{
public:
    // The box is the parent of the watch, so the watch is deleted with it and the creator need not
    // keep the pointer.
    DropDownWatch(QComboBox* box, std::function<void()> handler) : QObject(box), m_handler(std::move(handler))
    {
        box->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            m_handler();
        // Returning false lets the list go on handling the event; true would swallow it.
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// The form is the Qt parent and so outlives this object. The entry is kept as a plain reference
// and must stay alive as long as the handlers can run.
TOrderTable::TOrderTable(TSUZ_Form& form, TOrderEntry& entry) : QWidget(&form), m_form(form), m_entry(entry)
{
    setObjectName(u"OrderTable"_s);
    hide();
    // Has to come before the connections below: cbSearch and sbSearch are null until buildSearch()
    // has created them.
    buildSearch();
    new DropDownWatch(cbSearch, platform::guarded(this, &TOrderTable::cbSearchDropDown));
    connect(form.sbOpenXls, &QToolButton::clicked, this,
            platform::guarded(this, &TOrderTable::sbOpenXlsClick));
    connect(form.sbSaveGtinXls, &QToolButton::clicked, this,
            platform::guarded(this, &TOrderTable::sbSaveGtinXlsClick));
    connect(sbSearch, &QToolButton::clicked, this, platform::guarded(this, &TOrderTable::sbSearchClick));
    connect(form.sbClearZ, &QToolButton::clicked, this, platform::guarded(this, &TOrderTable::sbClearZClick));
    connect(form.sbDelString, &QToolButton::clicked, this,
            platform::guarded(this, &TOrderTable::sbDelStringClick));
}

// The search at the right end of the grid's tools, and the unfiltered card list it
// searches.
void TOrderTable::buildSearch()
{
    TSUZ_Form& form = m_form;
    pSearsh = platform::make<QFrame>(form.pKnopki, "pSearsh");
    pSearsh->setFrameShape(QFrame::StyledPanel);
    auto* search = new QHBoxLayout(pSearsh);
    search->setContentsMargins(2, 0, 2, 0);
    search->addWidget(new QLabel(u"Поиск: "_s, pSearsh));
    edSearch = platform::controls::edit(pSearsh, "edSearch");
    edSearch->setPlaceholderText(u"Поиск в таблице"_s);
    edSearch->setMinimumWidth(160);
    cbSearch = platform::controls::list(pSearsh, "cbSearch", {u"Выберите колонку для поиска"_s});
    sbSearch = platform::make<QToolButton>(pSearsh, "sbSearch");
    sbSearch->setText(u"Найти"_s);
    sbSearch->setToolButtonStyle(Qt::ToolButtonTextOnly);
    search->addWidget(edSearch);
    search->addWidget(cbSearch);
    search->addWidget(sbSearch);
    // The panel joins the tool row only when that row has a horizontal layout; with another layout
    // it is created but not placed in it.
    if (auto* tools = qobject_cast<QHBoxLayout*>(form.pKnopki->layout()))
        tools->addWidget(pSearsh);
    sgTovarShad = platform::make<platform::StringGrid>(&form, "sgTovarShad");
    // One row stands for the titles alone, so a search before any cards are loaded finds nothing.
    sgTovarShad->setRowCount(1);
    sgTovarShad->hide();
}

void installOrderTable(TSUZ_Form& form, TOrderEntry& entry)
{
    g_orderTable = new TOrderTable(form, entry);
}

TOrderTable* orderTable()
{
    return g_orderTable;
}

QString TOrderTable::codeType() const
{
    return m_entry.cbTipKM->currentText();
}

// A text that the box does not list leaves the current choice as it is, so callers cannot count on
// the change having happened.
void TOrderTable::chooseCodeType(const QString& text)
{
    const int index = m_entry.cbTipKM->findText(text);
    if (index >= 0)
        m_entry.cbTipKM->setCurrentIndex(index);
}

void TOrderTable::enableCreate(bool on)
{
    m_entry.btnZakasCreate->setEnabled(on);
}

// The catalogue's card-list part shows the saved list file (and copies it into
// sgTovarShad); without that part nothing is shown.
void TOrderTable::showSavedCardList()
{
    // The card-list part may not be installed; the pointer is tested at each use.
    if (TSuzCardListPart* cards = SuzCardList)
        cards->sbViewGtinClick();
}

// Works in two steps. The saved list is shown when the grid has no card or is in another mode than
// GTIN, and the participant's cards are requested when that still brought none. Row counts include
// the title row, so two rows mean one card.
bool TOrderTable::showCardList()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    if (g.RowCount() < 2 || SUZ_Unit::GridMode != SessionGrid::Mode::GTIN)
        showSavedCardList();
    // Still no card: the participant's cards are requested (and saved) now.
    if (g.RowCount() < 2)
        if (TSuzCardListPart* cards = SuzCardList)
            cards->sbGetGtinClick();
    return g.RowCount() > 1;
}

void TOrderTable::fitNewColumns()
{
    platform::StringGrid& g = *m_entry.sgNew;
    for (int col = 0; col < g.ColCount(); ++col)
        SUZ_Unit::AutoSizeZakazGridColumn(g, col);
}

void TOrderTable::UnmarkZakazRow(const QString& gtin)
{
    // The qualified name is needed: inside the class a bare UnmarkZakazRow names this method and
    // hides the free function that does the work.
    OrderTableFiles::UnmarkZakazRow(*m_form.sgZakaz, gtin);
}

// ---- import

void TOrderTable::sbOpenXlsClick()
{
    TSUZ_Form& f = m_form;
    // Enabled before any file is chosen, since an earlier import with card owners may have left it
    // disabled; OpenXLSX_Suz disables it again for such a list.
    m_entry.AddGtinZakaz->setEnabled(true);
    // On the report tab the file goes straight into sgZakaz, and the new-order grid is not
    // touched.
    if (f.PageControl1->currentWidget() == f.tsReport) {
        const QString file = chooseFile(u"Выбор архива с выгрузкой"_s, u"Файл выгрузки из ЧЗ (*.csv)|*.csv"_s,
                                        OrdersSettings::PathTask);
        if (!file.isEmpty())
            SUZ_Unit::LoadCsvToGrid(*f.sgZakaz, file);
        return;
    }
    int filter = -1;
    const QString file = chooseFile(u"Выбор файла для заказа кодов"_s,
                                    u"Файл для заказа кодов маркировки(*.xlsx)|*.xlsx"_s
                                    u"|Файл для заказа кодов маркировки (*.csv)|*.csv"_s,
                                    OrdersSettings::PathSuz, &filter);
    if (file.isEmpty())
        return;
    // File types count from 0 in the order of the filter text, so 1 is the csv entry. Changing the
    // order of the filters means changing this test.
    if (filter == 1) {
        OpenTxtSuz(file);
        return;
    }
    bool opened = false;
    QString why;
    {
        // The inner block ends the hourglass before the messages below are shown.
        platform::ScopedHourglass busy;
        opened = OpenXLSX_Suz(file, &why);
    }
    if (!opened) {
        platform::prompt().showMessage(u"Ошибка! Не удалось открыть файл с данными для заказов"_s +
                                       (why.isEmpty() ? QString() : u"\r\n"_s + why));
        return;
    }
    if (m_entry.sgNew->RowCount() > 1) {
        f.pKnopki->show();
        m_entry.pSgNew->show();
    }
}

// Reads the sheet first, then clears and refills sgNew, and last marks the matching cards. A
// workbook without order lines still counts as read and gives true, with the grid cleared and its
// controls hidden.
bool TOrderTable::OpenXLSX_Suz(const QString& fileName, QString* error)
{
    TSUZ_Form& f = m_form;
    platform::XlsxSheet sheet;
    // A file that is no workbook changes nothing.
    if (!platform::readXlsxFirstSheet(fileName, sheet, error))
        return false;
    SUZ_Unit::GridMode = SessionGrid::Mode::EXCEL;
    // Done before the rows are built, because each row takes its code type from the box. Lines of
    // a workbook thus come in as "Набор" and not as "Набор с вложениями", the type for which
    // DeleteOrderLine looks for a set id.
    if (codeType() == u"Набор с вложениями"_s)
        chooseCodeType(u"Набор"_s);
    const QString group = Shoes::KodTG;
    const OrderRows list = OrderRowsFromSheet(sheet, group, m_entry.cbMetod->currentText(), codeType());
    if (list.kind == ListKind::CardOwner)
        SUZ_Unit::GridMode = SessionGrid::Mode::INN_EXCEL;

    platform::StringGrid& g = *m_entry.sgNew;
    // The clearing comes before the new sizes are set, so no line of the former list remains under
    // a shorter new one.
    SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, m_entry.AddGtinZakaz, *f.sgZakaz);
    if (list.rows.isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_entry.pSgNew, f.sbClearZ, f.sbDelString})
            w->hide();
        enableCreate(false);
        return true;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_entry.pSgNew, f.sbClearZ, f.sbDelString})
        w->show();
    enableCreate(true);
    g.beginUpdate();
    g.setColCount(ListColumns(list.kind));
    g.setRowCount(int(list.rows.size()));
    // The titles are already row 0 of the list, so rows are copied without a shift, unlike in
    // OpenTxtSuz.
    for (int row = 0; row < list.rows.size(); ++row)
        g.setRows(row, list.rows[row]);
    g.endUpdate();
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setShowGrid(true);
    fitNewColumns();

    // A list with card owners ends here: its lines are not matched with the participant's cards,
    // and adding further GTINs from the card list is switched off.
    if (list.kind == ListKind::CardOwner) {
        m_entry.AddGtinZakaz->setEnabled(false);
        return true;
    }
    // showCardList() stands first because it must run for every group: it fills sgZakaz, which the
    // marking below reads. The question comes up only when no card was found and the group is
    // neither autofluids nor toys.
    if (!showCardList() && group != u"autofluids"_s && group != u"toys"_s &&
        !askOrderWithoutCards(u"Для Вашего ИНН нет доступных GTIN и возможно заказ будет отклонен"_s))
        return false;
    MarkSheetLines(g, *f.sgZakaz, group == u"milk"_s);
    f.sgZakaz->viewport()->update();
    return true;
}

// Checks the file before touching the grid, so an unreadable or wrongly formed file leaves the
// present order lines alone. The lines are shown first and completed from the cards afterwards.
void TOrderTable::OpenTxtSuz(const QString& fileName)
{
    TSUZ_Form& f = m_form;
    const std::optional<QStringList> lines = readLines(fileName);
    if (!lines) {
        platform::prompt().showMessage(u"Не удалось прочитать данные из файла"_s);
        return;
    }
    // The emptiness test protects first(), which must not be called on an empty list.
    if (lines->isEmpty() || !IsTextOrderList(lines->first())) {
        platform::prompt().showMessage(u"ОШИБКА! Вы открываете файл неверного формата\r\n"_s
                                       u"Файл должен содержать GTIN (EAN-13) и количество, разделенные "_s
                                       u"точкой с запятой"_s);
        return;
    }
    const QString group = Shoes::KodTG;
    const bool milk = group == u"milk"_s;
    platform::StringGrid& g = *m_entry.sgNew;
    m_entry.pSgNew->show();
    SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, m_entry.AddGtinZakaz, *f.sgZakaz);
    // Milk lines need three columns more, for packaging, weight or volume and fat content.
    const int columns = milk ? 9 : 6;
    const QList<QStringList> rows =
        OrderRowsFromText(*lines, m_entry.cbMetod->currentText(), codeType(), columns);
    g.beginUpdate();
    g.setColCount(columns);
    // The text rows carry no titles, so one row is added and the data starts at row 1; the titles
    // are written separately below.
    g.setRowCount(int(rows.size()) + 1);
    for (int row = 0; row < rows.size(); ++row)
        g.setRows(row + 1, rows[row]);
    g.endUpdate();
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setShowGrid(true);
    // Writes a title only into a column that is wider than `wider` at that moment, which keeps
    // titles out of collapsed columns. A negative limit writes it regardless of the width.
    const auto title = [&g](int col, const QString& text, int wider) {
        if (wider < 0 || g.ColWidths(col) > wider)
            g.setCells(col, 0, text);
    };
    title(0, u" № "_s, 15);
    title(1, u"GTIN"_s, 15);
    title(2, u"Способ выпуска"_s, 15);
    title(3, u"Кол-во"_s, 15);
    title(4, u"Тип КМ"_s, -1);
    fitNewColumns();
    // The name column, and for milk columns 6 to 8, have no title yet and are collapsed until the
    // cards have filled them. This must follow fitNewColumns(), which resizes every column.
    g.setColWidths(5, -1);
    if (milk)
        for (int col : {6, 7, 8})
            g.setColWidths(col, -1);
    f.sbClearZ->show();
    f.sbDelString->show();

    // A refusal leaves the lines in the grid but returns before they are completed from the cards
    // and before order creation is enabled.
    if (!showCardList() && group != u"autofluids"_s &&
        !askOrderWithoutCards(u"Для Вашего ИНН нет доступных GTIN и вероятно заказ будет отклонен"_s))
        return;
    SUZ_Unit::GridMode = SessionGrid::Mode::EXCEL;
    FillTextLinesFromCards(g, *f.sgZakaz, milk);
    f.sgZakaz->viewport()->update();
    // Fitting again opens the collapsed columns to the width of what the cards supplied, and the
    // tests below use that width to tell whether a column has anything to show.
    fitNewColumns();
    if (milk) {
        title(6, u"Упаковка"_s, 15);
        title(7, u"Вес/объем"_s, 15);
        title(8, u"Жирность"_s, 15);
        // The new titles can be longer than the values, so the columns are fitted once more; those
        // that stay under 15 are collapsed again.
        fitNewColumns();
        for (int col : {6, 7, 8})
            if (g.ColWidths(col) < 15)
                g.setColWidths(col, -1);
    }
    if (g.ColWidths(5) < 16)
        g.setColWidths(5, -1);
    else
        g.setCells(5, 0, u"Наименование"_s);
    enableCreate(true);
}

// ---- export

void TOrderTable::sbSaveGtinXlsClick()
{
    // The export takes sgZakaz as it stands, so after a search it holds just the rows found. The
    // tab index is compared with fixed tab numbers in ExportFileName, so moving a tab changes the
    // suggested name.
    TSUZ_Form& f = m_form;
    const int tab = f.PageControl1->currentIndex();
    const SessionGrid::Mode mode = SUZ_Unit::GridMode;
    // Without the main window's parts the name is built with an empty INN; the export itself does
    // not depend on it.
    const QString inn = MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString();
    const QString chosen =
        platform::prompt().saveFile(QString(), u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s, QString(),
                                    ExportFileName(tab, mode, inn, Vocab::TovarGruppa(Shoes::KodTG)));
    if (chosen.isEmpty())
        return;
    const QString fileName = platform::withExtension(chosen, u".xlsx"_s);
    if (!SaveGridXlsx(*f.sgZakaz, ExportSheetName(tab, mode), mode, fileName))
        SUZ_Unit::MessageDlgCenter(u"Не удалось сохранить таблицу в файл "_s + fileName,
                                   platform::MsgType::Error, platform::Button::OK);
}

// ---- search

// The column box is greyed while it shows its prompt item; opening it brings the
// ordinary text colour back.
void TOrderTable::cbSearchDropDown()
{
    QPalette p = cbSearch->palette();
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    cbSearch->setPalette(p);
}

// Filters from the unfiltered copy in sgTovarShad into sgZakaz, so a second search starts from the
// full list again and does not narrow the first result.
void TOrderTable::sbSearchClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    const platform::StringGrid& cards = *sgTovarShad;
    const QString text = edSearch->text();
    if (text.trimmed().isEmpty()) {
        // A differing row count is taken as the sign that a filter is in force. The saved list is
        // then shown again and the column box goes back to its prompt; with equal counts there is
        // nothing to restore.
        if (g.RowCount() != cards.RowCount()) {
            showSavedCardList();
            cbSearch->setCurrentIndex(0);
        }
        return;
    }
    // Item 0 of the box is the prompt, not a column; it is passed on as an empty title, which
    // makes SearchCards look through the columns from 1 on.
    const QList<QStringList> found =
        SearchCards(cards, text, cbSearch->currentIndex() > 0 ? cbSearch->currentText() : QString());
    if (found.isEmpty()) {
        if (g.RowCount() > 1)
            platform::prompt().showMessage(u"По фильтру "_s + text + u" ни чего не найдено"_s);
        // When nothing matches, the grid keeps its previous rows.
        return;
    }
    g.beginUpdate();
    g.setRowCount(int(found.size()) + 1);
    for (int i = 0; i < found.size(); ++i) {
        g.setRows(i + 1, found[i]);
        // The copied rows bring their numbers from the full list, so they are renumbered from 1.
        g.setCells(0, i + 1, QString::number(i + 1));
    }
    g.endUpdate();
    if (g.RowCount() > 1)
        g.setFixedRows(1);
    f.pColGtin->setText(QString::number(found.size()) + u"  "_s);
    g.setRow(1);
    // Selecting the row in code is followed by the click handler, so that the first row found is
    // treated as if the user had clicked it.
    f.sgZakazClick();
}

// ---- clear and delete

void TOrderTable::sbClearZClick()
{
    if (SUZ_Unit::MessageDlgCenter(
            u"Вы уверены, что хотите очистить данные в таблице?"_s, platform::MsgType::Warning,
            platform::Button::OK | platform::Button::Cancel) != platform::ModalResult::OK)
        return;
    TSUZ_Form& f = m_form;
    SUZ_Unit::ClearSgNew(*m_entry.sgNew, f.sbClearZ, f.sbDelString, m_entry.AddGtinZakaz, *f.sgZakaz);
    m_entry.pSgNew->hide();
}

void TOrderTable::sbDelStringClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *m_entry.sgNew;
    // One deletion can remove a whole set, so the cards of all returned GTINs lose their mark.
    // With no order line selected the list is empty and nothing is unmarked.
    for (const QString& gtin : DeleteOrderLine(g, g.Row()))
        UnmarkZakazRow(gtin);
    f.sgZakaz->viewport()->update();
    if (g.RowCount() < 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_entry.pSgNew, f.sbClearZ, f.sbDelString})
            w->hide();
        // An import with card owners disables this button; once its last line is gone, GTINs may
        // be added again.
        m_entry.AddGtinZakaz->setEnabled(true);
    }
}
