/*
 * Puts the command rows on document tabs that already exist, builds the volume-sort panel with its
 * grid, and asks for the codes sold by receipts. Pages are found by object name, so they must be
 * built before buildDocumentCommands runs; a page that is not found leaves its command pointers
 * unchanged, null at the start. Those pointers are the state the methods share: volumeSortHasValue
 * reads the switch made by one builder and the grid made by the other. The panel must be built
 * before ClearSgOsu is called, because emptying the grid uses its controls without a test.
 */
#include "documents/DocumentsPart.h"

#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::controls::button;
using platform::controls::check;

namespace {

// Puts a row at the end of a tab: under its form, or, in a tab of columns, at the
// bottom of its last column (the side column beside a full form).
void appendToTab(QWidget* page, QWidget* row)
{
    QLayout* layout = page->layout();
    // A page without a layout gets a vertical one; it has no items yet, so the loop below finds no
    // column and the row goes straight into it.
    if (!layout)
        layout = new QVBoxLayout(page);
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        form->addRow(row);
        return;
    }
    // The search runs from the end so that the last column wins over the earlier ones.
    for (int i = layout->count() - 1; i >= 0; --i)
        if (auto* column = qobject_cast<QVBoxLayout*>(layout->itemAt(i)->layout())) {
            column->addWidget(row);
            return;
        }
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(row);
}

// A row of a document tab: the file button at the left edge and the send button
// beside it. The row has no layout, because the direct-exchange switch places and
// sizes the two buttons by pixels.
struct CommandRow
{
    QWidget* row;
    QPushButton* file;
    // Null when commandRow is given no send name.
    QPushButton* send;
};

CommandRow commandRow(QWidget* page, const char* fileName, const QString& fileCaption, const char* sendName,
                      int fileWidth = 255, int sendLeft = 256, int sendWidth = 174, int widest = 431)
{
    auto* row = new QWidget(page);
    row->setFixedHeight(27);
    // The minimum width covers the farthest right edge plus 2 pixels. `widest` keeps room for a
    // button that is made larger later: the re-marking row gets max(255, 256 + 174, 540) + 2 =
    // 542.
    row->setMinimumWidth(std::max({fileWidth, sendLeft + sendWidth, widest}) + 2);
    auto* file = button(row, fileName, fileCaption);
    file->setGeometry(0, 0, fileWidth, 25);
    QPushButton* send = nullptr;
    if (sendName) {
        send = button(row, sendName, u"Отправить в ГИС МТ"_s);
        send->setGeometry(sendLeft, 0, sendWidth, 25);
    }
    return {row, file, send};
}

QWidget* findPage(QTabWidget* pages, const char* name)
{
    // The search covers the whole tree, since a tab control keeps its pages under an inner stack.
    // No match gives null, which the caller takes as a tab to skip.
    return pages->findChild<QWidget*>(QLatin1String(name));
}

} // namespace

void TDocumentsPart::buildDocumentCommands(QTabWidget* pages)
{
    if (QWidget* page = findPage(pages, "tsUtilisation")) {
        auto* row = new QWidget(page);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        sbOtchet = button(row, "sbOtchet", u"Отправить отчет о нанесении"_s);
        cbCheckUtil = check(row, "cbCheckUtil", QString());
        cbCheckUtil->setToolTip(u"Проверка перед нанесением"_s);
        h->addWidget(cbCheckUtil);
        // Only the button has a stretch factor, so it takes the spare width and the check box
        // keeps its own.
        h->addWidget(sbOtchet, 1);
        appendToTab(page, row);
    }
    if (QWidget* page = findPage(pages, "tsIntroduse")) {
        sbSertGS = check(page, "sbSertGS", u"Заполнение из карточек"_s);
        // A layout keeps no room for a hidden widget, so the row below moves up until this box is
        // shown.
        sbSertGS->hide();
        appendToTab(page, sbSertGS);
        // The send button ends at 254 + 182 = 436, past the default 431, so this row is at least
        // 438 pixels wide.
        const CommandRow r = commandRow(page, "btnVvodOborotXML", u"Создать файл ввода в оборот"_s,
                                        "btnGisSendVvod", 255, 254, 182);
        btnVvodOborotXML = r.file;
        btnGisSendVvod = r.send;
        appendToTab(page, r.row);
    }
    if (QWidget* page = findPage(pages, "tsShipment")) {
        // A single button needs no pixel placing, so it goes into the page's layout directly,
        // without a CommandRow.
        btnSheepGoods = button(page, "btnSheepGoods", u"Отправить в ГИС МТ"_s);
        appendToTab(page, btnSheepGoods);
    }
    if (QWidget* page = findPage(pages, "tsReceipt")) {
        pNameDocVivod = platform::make<QWidget>(page, "pNameDocVivod");
        pDopVivod = platform::make<QWidget>(page, "pDopVivod");
        pDopKKT = platform::make<QWidget>(page, "pDopKKT");
        // Qt shows child widgets together with their page unless they were hidden explicitly,
        // hence the calls here.
        for (QWidget* panel : {pNameDocVivod, pDopVivod, pDopKKT})
            panel->hide();
        pSposobOSU = platform::make<QWidget>(page, "pSposobOSU");
        auto* h = new QHBoxLayout(pSposobOSU);
        h->setContentsMargins(0, 0, 0, 0);
        cboxOSU = check(pSposobOSU, "cboxOSU", u"Сортовой учет (ОСУ)"_s);
        cboxOSU->setToolTip(u"Вывод по объемно-сортовому учету"_s);
        // The mode is switched on from the shipment tab, for the groups that have it.
        cboxOSU->setEnabled(false);
        h->addWidget(cboxOSU);
        // The check box disappears with its panel, so offering the mode takes two steps: showing
        // the panel and enabling the box.
        pSposobOSU->hide();
        appendToTab(page, pSposobOSU);
        // The default sizes apply: a file button of 255 pixels, the send button from 256 to 430,
        // and a row at least 433 wide.
        const CommandRow r = commandRow(page, "sbVivodXml", u"Создать файл вывода из оборота"_s, "sbVivod");
        sbVivodXml = r.file;
        sbVivod = r.send;
        appendToTab(page, r.row);
    }
    if (QWidget* page = findPage(pages, "tsWriteoff")) {
        const CommandRow r = commandRow(page, "sbKillXml", u"Создать файл списания"_s, "sbKill");
        sbKillXml = r.file;
        sbKill = r.send;
        appendToTab(page, r.row);
    }
    if (QWidget* page = findPage(pages, "tsReturn")) {
        sbSale = button(page, "sbSale", u"Выбывшие по чекам"_s);
        sbSale->setToolTip(u"Запрос выбывших кодов по собственным кассовым чекам"_s);
        sbSale->hide();
        // This is the one command connected here; for the others the function only creates the
        // button and stores its pointer. The button is its own context, so the connection ends
        // with it.
        QObject::connect(sbSale, &QPushButton::clicked, sbSale,
                         platform::guarded(this, &TDocumentsPart::sbSaleClick));
        appendToTab(page, sbSale);
        const CommandRow r = commandRow(page, "sbReturnXML", u"Создать файл возврата в оборот"_s, "sbReturn");
        sbReturnXML = r.file;
        sbReturn = r.send;
        appendToTab(page, r.row);
    }
    if (QWidget* page = findPage(pages, "tsRemark")) {
        // Without direct exchange its file button is the widest, 540 pixels.
        const CommandRow r = commandRow(page, "sbRemarkXML", u"Создать файл для перемаркировки"_s, "cbRemark",
                                        255, 256, 174, 540);
        sbRemarkXML = r.file;
        cbRemark = r.send;
        appendToTab(page, r.row);
    }
    if (QWidget* page = findPage(pages, "tsKorrekt")) {
        cbCisChange = button(page, "cbCisChange", u"Отправить в ГИС МТ"_s);
        appendToTab(page, cbCisChange);
    }
    if (QWidget* page = findPage(pages, "tsFasovka")) {
        cbAddFasovka = check(page, "cbAddFasovka", u"Добавить переменные характеристики к кодам"_s);
        cbAddFasovka->hide();
        appendToTab(page, cbAddFasovka);
    }
}

QWidget* TDocumentsPart::buildVolumeSortPanel()
{
    // The panel starts without a parent, so the caller must place the returned widget, which also
    // gives it an owner. Shown before that, it would open as a window of its own.
    pOSU = platform::make<QWidget>(nullptr, "pOSU");
    auto* v = new QVBoxLayout(pOSU);
    v->setContentsMargins(0, 0, 0, 0);

    auto* tools = new QHBoxLayout();
    sbSaveGtinXls = button(pOSU, "sbSaveGtinXls", u"Excel"_s);
    sbSaveGtinXls->setToolTip(u"Сохранить в формате Excel"_s);
    sbOpenXls = button(pOSU, "sbOpenXls", u"Открыть"_s);
    sbOpenXls->setToolTip(u"Открыть Excel файл с данными для объемно сортового учета"_s);
    sbClearZ = button(pOSU, "sbClearZ", u"Очистить таблицу"_s);
    sbDelString = button(pOSU, "sbDelString", u"Удалить строку"_s);
    sbMyGtin = button(pOSU, "sbMyGtin", u"Заполнить доступными ГТИН"_s);
    sbKmOsu = button(pOSU, "sbKmOsu", u"Преобразовать для ОСУ"_s);
    sbKmOsu->setEnabled(false);
    sbSkladOSU = button(pOSU, "sbSkladOSU", u"Заполнить остатками на виртуалном складе"_s);
    lbNameTab = platform::make<QLabel>(pOSU, "lbNameTab");
    pSearchOsu = platform::make<QWidget>(pOSU, "pSearchOsu");
    auto* search = new QHBoxLayout(pSearchOsu);
    search->setContentsMargins(0, 0, 0, 0);
    edSearchOSU = platform::make<QLineEdit>(pSearchOsu, "edSearchOSU");
    edSearchOSU->setPlaceholderText(u"Поиск в таблице"_s);
    search->addWidget(edSearchOSU);
    // The element type is spelled out because the list mixes buttons with a label, and no common
    // type could be deduced from the braces.
    for (QWidget* w : std::initializer_list<QWidget*>{sbSaveGtinXls, sbOpenXls, sbClearZ, sbDelString,
                                                      sbMyGtin, sbKmOsu, sbSkladOSU, lbNameTab})
        tools->addWidget(w);
    // The stretch stands between the tools and the search, which keeps the search at the right
    // edge.
    tools->addStretch(1);
    tools->addWidget(pSearchOsu);
    v->addLayout(tools);

    sgOSU = new platform::StringGrid(pOSU);
    sgOSU->setObjectName(u"sgOSU"_s);
    v->addWidget(sgOSU, 1);
    pOSU->hide();
    // Emptying touches the row tools, the search and the caption, so it comes after all of them
    // are made. ClearSgOsu is not used here, since it would also refresh the commands before the
    // panel is handed over.
    emptyVolumeSortGrid();
    return pOSU;
}

void TDocumentsPart::ClearSgOsu()
{
    emptyVolumeSortGrid();
    // The refresh comes last so that it finds the grid already empty.
    refreshCommandState();
}

void TDocumentsPart::emptyVolumeSortGrid()
{
    sgOSU->clearCells();
    sgOSU->setFixedRows(0);
    sgOSU->setFixedCols(0);
    // One row and one column is the empty state: volumeSortHasValue asks for more than one row and
    // more than two columns, so it is false from here on.
    sgOSU->setRowCount(1);
    sgOSU->setColCount(1);
    sgOSU->setShowGrid(false);
    sgOSU->setDefaultColWidth(-1);
    // An empty grid has no row to delete, clear or search; code that fills the grid has to show
    // these controls again.
    sbDelString->hide();
    sbClearZ->hide();
    pSearchOsu->hide();
    lbNameTab->clear();
}

bool TDocumentsPart::volumeSortHasValue() const
{
    // The order matters. The switch and the grid come from different builders, so each pointer is
    // tested before use, and the size is tested before the cell is read. Cells takes the column
    // first, so the smallest grid that passes has 3 columns and 2 rows. A cell of spaces counts as
    // empty.
    return cboxOSU && cboxOSU->isChecked() && sgOSU && sgOSU->RowCount() > 1 && sgOSU->ColCount() > 2 &&
           !sgOSU->Cells(2, 1).trimmed().isEmpty();
}

void TDocumentsPart::sbSaleClick()
{
    if (!SUZ_Form)
        return;
    // The return's kind and date are fields of the return tab.
    QWidget* form = mainForm();
    // The lookup goes by object name, so the names here must match those the return tab gives its
    // fields; a field that is not found is null and handled below.
    const auto* kind = form ? form->findChild<QComboBox*>(u"cbTipDokReturn"_s) : nullptr;
    const auto* date = form ? form->findChild<QDateEdit*>(u"DateReturn"_s) : nullptr;
    // Index 0, or no list at all, gives RETAIL; another index gives REMOTE_SALE, and so does -1, a
    // list with nothing selected. Without a date field an empty string is passed as the date.
    SUZ_Form->MyCISReturn(!kind || kind->currentIndex() == 0 ? u"RETAIL"_s : u"REMOTE_SALE"_s,
                          date ? date->date().toString(Shoes::FS.shortDateFormat) : QString(),
                          Shoes::TokenCRPT);
}
