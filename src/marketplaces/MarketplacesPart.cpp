/*
 * Loads Wildberries and OZON files into the shared code grid and builds the panel from which their
 * codes are checked and withdrawn. WildBerriz1Click sends an XML file to the UPD editor and a
 * workbook to OpenXLSX, which keeps the book in m_book and has CBListSelect read one sheet. That
 * sheet is tried as an acceptance act, then as a buyout notice, and is otherwise read as a sales
 * report. Both the Wildberries and the OZON report end in putReportRows and then
 * layoutReportColumns, which measures the filled grid. The panel has to be built first, because
 * the Wildberries readers write to its widgets.
 */
#include "marketplaces/MarketplacesPart.h"

#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "marketplaces/MarketplacesSettings.h"
#include "marketplaces/ReportImport.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "platform/Xlsx.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A UPD of a hundred thousand codes is some ten megabytes.
constexpr qint64 kMaxUpdBytes = 64LL * 1024 * 1024;

} // namespace

TMarketplacesPart::TMarketplacesPart()
{
    CodeGridKind::slot(CodeGridKind::Kind::WB) = {
        .marketplaceReport = true, .reportPlaces = true, .reportReturns = true};
}

TMarketplacesPart::~TMarketplacesPart()
{
    CodeGridKind::slot(CodeGridKind::Kind::WB) = {};
}

QWidget* TMarketplacesPart::buildMarketplacePanel(QWidget* page)
{
    // Both hidden fields are in no layout and only carry values: rowToFields fills edCisWB, and
    // CBListSelect fills edPostavka.
    edCisWB = platform::make<QLineEdit>(page, "edCisWB");
    edCisWB->hide();
    edPostavka = platform::make<QLineEdit>(page, "edPostavka");
    edPostavka->hide();

    // A column beside the tab's fields: the marketplace's picture and the two
    // commands, the protocol memo, the price unit.
    pWB = platform::make<QWidget>(page, "pWB");
    auto* v = new QVBoxLayout(pWB);
    v->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout();
    imgWB = platform::make<QLabel>(pWB, "imgWB");
    imgOZ = platform::make<QLabel>(pWB, "imgOZ");
    sbCheckWB = platform::make<QPushButton>(pWB, "sbCheckWB");
    sbCheckWB->setText(u"Контроль"_s);
    sbVivodWB = platform::make<QPushButton>(pWB, "sbVivodWB");
    sbVivodWB->setText(u"Вывод"_s);
    // Nothing is withdrawn before a control has left the codes that may go.
    sbVivodWB->setEnabled(false);
    top->addWidget(imgWB);
    top->addWidget(imgOZ);
    // The sheets of the loaded workbook; choosing one reads it.
    CBList = platform::make<QComboBox>(pWB, "CBList");
    // The width follows the ten characters set below and not the longest title, so a long sheet
    // name does not widen the column.
    CBList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBList->setMinimumContentsLength(10);
    top->addWidget(CBList);
    // activated is emitted for the user's choice only, not for setCurrentIndex, so filling the
    // list in OpenXLSX does not start a reading by itself.
    QObject::connect(CBList, &QComboBox::activated, pWB, platform::guarded([this](int) { CBListSelect(); }));
    QObject::connect(sbCheckWB, &QPushButton::clicked, pWB, platform::guarded([this] { sbCheckWBClick(); }));
    QObject::connect(sbVivodWB, &QPushButton::clicked, pWB, platform::guarded([this] { sbVivodWBClick(); }));
    top->addStretch(1);
    top->addWidget(sbCheckWB);
    top->addWidget(sbVivodWB);
    v->addLayout(top);

    mmWB = platform::make<QPlainTextEdit>(pWB, "mmWB");
    mmWB->setMinimumWidth(300);
    v->addWidget(mmWB, 1);

    pPriceWB = platform::make<QWidget>(pWB, "pPriceWB");
    auto* hp = new QHBoxLayout(pPriceWB);
    hp->setContentsMargins(0, 0, 0, 0);
    rgPrice = platform::make<QGroupBox>(pPriceWB, "rgPrice");
    auto* hr = new QHBoxLayout(rgPrice);
    rgPriceItems = new QButtonGroup(rgPrice);
    const QString items[] = {u"в рублях"_s, u"в копейках"_s};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], rgPrice);
        // The id equals the index, and resetPriceUnit relies on id 0 being roubles.
        rgPriceItems->addButton(item, i);
        hr->addWidget(item);
    }
    hp->addWidget(rgPrice);
    v->addWidget(pPriceWB);

    // As the command enabling leaves them for a grid without a marketplace report,
    // and the clearing of the grid for the price unit.
    pWB->hide();
    // This needs the radio buttons made above; it also gives the group its first checked item.
    resetPriceUnit();
    return pWB;
}

void TMarketplacesPart::resetPriceUnit()
{
    pPriceWB->hide();
    rgPriceItems->button(0)->setChecked(true);
}

void TMarketplacesPart::WildBerriz1Click()
{
    const QString fileName = askFileToOpen(u"Выбор файла отчета, акта или УПД от Wildberries"_s,
                                           u"Файлы отчетов,актов или УПД от Wildberries|*.xlsx;*.xml"_s,
                                           MarketplacesSettings::PathWB);
    if (fileName.isEmpty())
        return;
    // A cancelled dialog has returned above with the grid untouched. From here on the clearing is
    // done even if the new file then turns out to be unreadable.
    btnClearClick();
    sBarPanel1->setText(fileName);
    sBar->setToolTip(fileName);
    sBarPanel0->setText(u"Загружен файл: "_s);
    setFirstLabelNumber(u"1"_s);
    // A Wildberries UPD; ".XML" is one too, as it is for the OZON documents.
    const QString parseError =
        u"Ошибка! Не удалось разобрать отчет от WildBerries\r\nПопробуйте открыть его в Excel "
        u"и сохранить под другим именем\r\nЗатем снова загрузите в программу"_s;
    if (QFileInfo(fileName).suffix().compare(u"xml"_s, Qt::CaseInsensitive) == 0) {
        // The UPD is read whole into the editor: a file far beyond any UPD is refused.
        if (QFileInfo(fileName).size() > kMaxUpdBytes) {
            platform::prompt().showMessage(parseError);
            return;
        }
        showUpdFile(fileName, u"xmlWB"_s);
        return;
    }
    QString why;
    // True says only that the workbook has a sheet: an act or a notice counts as opened too.
    // Whether there is something to check is decided below from the code column of the first row.
    if (OpenXLSX(fileName, &why)) {
        mmWB->clear();
        // A sheet without a code leaves nothing to check.
        sbCheckWB->setEnabled(!sgKod->Cells(1, 0).isEmpty());
        return;
    }
    platform::prompt().showMessage(platform::xlsxReadFailure(why, parseError));
}

bool TMarketplacesPart::OpenXLSX(const QString& path, QString* why)
{
    auto book = std::make_unique<platform::XlsxBook>();
    // A file that cannot be read has no sheet.
    if (!platform::readXlsx(path, *book, why))
        book->sheets.clear();
    // The list and the old book go together, before the failure return, so that no title is left
    // pointing into a workbook that is no longer loaded.
    CBList->clear();
    m_book.reset();
    if (book->sheets.isEmpty())
        return false;
    const QStringList titles = ReportImport::sheetTitles(*book);
    CBList->addItems(titles);
    CBList->setCurrentIndex(ReportImport::chosenSheet(titles));
    // The book has to be in place before CBListSelect runs, since that returns at once without
    // one. The call is made by hand because setting the index does not trigger it.
    m_book = std::move(book);
    CBListSelect();
    return true;
}

void TMarketplacesPart::CBListSelect()
{
    // The position in the list serves directly as the sheet's index, so the titles must stay one
    // per sheet and in the book's order. An empty list gives -1, which is caught below.
    const int index = CBList->currentIndex();
    if (!m_book || index < 0 || index >= m_book->sheets.size())
        return;
    // The supply code is looked for in the whole workbook, not just in the chosen sheet.
    edPostavka->setText(ReportImport::supplyQr(*m_book));
    const platform::XlsxSheet& sheet = m_book->sheets[index];
    const QList<QStringList> table = ReportImport::sheetTable(sheet);
    // Each reader returns true once it has taken the sheet, and the || stops there: the notice is
    // tried only when the sheet is no act.
    if (readAcceptanceAct(table, sheet.columnCount) || readBuyoutNotice(table))
        return;
    readWbReport(sheet);
}

namespace {

void showTab(QWidget* page)
{
    // The search starts above the page and climbs, because QTabWidget keeps its pages inside an
    // inner stacked widget and is not their direct parent. A null page does nothing.
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(page);
            return;
        }
}

QString rowList(const QList<int>& rows)
{
    QStringList numbers;
    for (int r : rows)
        numbers << QString::number(r);
    return numbers.join(u", "_s);
}

// The report's rows the user has to correct in the report itself: the grid cannot
// be edited, and neither a price nor a code is guessed.
QString refusedRowsText(const ReportImport::WbReport& report)
{
    // Stays empty when no row was refused, so readWbReport can append it to its warning without a
    // test.
    QString text;
    if (!report.withoutPrice.isEmpty())
        text += u"\r\n\r\nНе указана цена в строках таблицы: "_s + rowList(report.withoutPrice) +
                u"\r\nБез цены коды не будут выведены из оборота: исправьте цены в отчете и загрузите его "
                u"снова"_s;
    if (!report.unplacedCodes.isEmpty())
        text += u"\r\n\r\nНе загружены строки отчета: "_s + rowList(report.unplacedCodes) +
                u"\r\nВ их кодах разделитель групп (?91, -91, -92, -93 ...) стоит не там, где для "
                u"выбранной товарной группы заканчивается код"_s;
    return text;
}

} // namespace

void TMarketplacesPart::readWbReport(const platform::XlsxSheet& sheet)
{
    platform::ScopedHourglass busy;
    ProgressBar1->setMaximum(120);
    ProgressBar1->setValue(10);
    ProgressBar1->show();
    // The reading runs on this thread, so without this the bar would not be painted until it was
    // over.
    platform::pumpEvents();
    // The chosen product group goes in because it decides where a code ends. Rows whose separator
    // does not fit it come back in unplacedCodes and are named in the closing message.
    const ReportImport::WbReport report =
        ReportImport::wbReport(ReportImport::sheetTable(sheet), sheet.columnCount, Shoes::KodTG);
    const ReportImport::Table& rows = report.rows;
    ProgressBar1->setValue(60);
    platform::pumpEvents();

    CodeGridKind::hold(CodeGridKind::Kind::WB);
    showTab(tsReceipt);
    pWB->show();
    imgWB->show();
    pPriceWB->show();
    imgOZ->hide();
    // The width is fixed here, so the grid has its full set of columns even when the report gave
    // no rows; the OZON report takes it from its first row.
    putReportRows(rows, ReportImport::kWbColumns);
    ProgressBar1->setValue(90);
    layoutReportColumns(ReportImport::wbTitles());
    CorrektColumn();

    pFiasAdr->hide();
    pNameDocVivod->hide();
    pOpisan->hide();
    pDopKKT->hide();
    pDopVivod->show();
    // The receipt's number and date show whatever kind the tab was left at before.
    pDtNm->show();
    DocVivod->setEnabled(false);
    DateSpisan->setEnabled(false);
    // Row 0 exists even for an empty report, because putReportRows keeps one. The number and date
    // fields disabled above are filled from it, not by hand.
    rowToFields(0);
    // A new report waits for its own control: what an earlier one let go says nothing
    // of these codes. A sheet chosen later is a new report too.
    sbVivodWB->setEnabled(false);
    sbCheckWB->setEnabled(!rows.isEmpty());

    cbNameWB->show();
    cbNameWB->setChecked(false);
    ckbEaES->setChecked(false);
    // setChecked emits no clicked signal, so the handler is called directly to bring the rest in
    // line with the cleared box.
    ckbEaESClick();
    ckbEaES->hide();
    refreshCommandState();
    if (Shoes::TokenCRPT.isEmpty())
        BadToken();
    ProgressBar1->setValue(120);
    // Hidden and zeroed before the message, which would otherwise be shown with a full bar behind
    // it.
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    Shoes::MessageDlgCenter(u"ВНИМАНИЕ! Проверьте цены в таблице перед нажатием кнопки \"Контроль\"\r\nЕсли "
                            u"в отчете они указаны в "
                            u"копейках, то измените цены в программе на копейки"_s +
                                refusedRowsText(report),
                            platform::MsgType::Warning, platform::Button::OK);
}

void TMarketplacesPart::putReportRows(const QList<QStringList>& rows, int columns)
{
    sgKod->beginUpdate();
    // Cleared first because only the given rows are written below: with none, the single remaining
    // row has to be blank and not hold an old code.
    sgKod->clearCells();
    sgKod->setColCount(columns);
    // The grid keeps one row even without codes.
    sgKod->setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        sgKod->setRows(r, rows[r]);
    sgKod->endUpdate();
    sgKodZ->setColCount(columns);
}

void TMarketplacesPart::layoutReportColumns(const QStringList& titles)
{
    const int cols = sgKod->ColCount();
    sgKodZ->setColCount(cols);
    for (int c = 0; c < cols; ++c) {
        AutoSizeGridColumn(sgKod, c);
        // A width of -1 hides the column, and the tests for >= 0 below rely on it: a column fitted
        // to 19 disappears, one fitted to 20 stays.
        if (sgKod->ColWidths(c) < 20)
            sgKod->setColWidths(c, -1);
    }
    // Column 5 holds the receipt number. It is widened only while visible, so 35 becomes 60 but a
    // hidden -1 stays hidden; the count is tested first for narrower tables.
    if (cols > 5 && sgKod->ColWidths(5) >= 0 && sgKod->ColWidths(5) < 60)
        sgKod->setColWidths(5, 60);
    // A second pass, after the widening, so that the header grid copies the final widths. value(c)
    // gives an empty title when the list is shorter than the grid.
    for (int c = 0; c < cols; ++c) {
        sgKodZ->setColWidths(c, sgKod->ColWidths(c));
        sgKodZ->setCells(c, 0, sgKod->ColWidths(c) >= 0 ? titles.value(c) : QString());
    }
}

void TMarketplacesPart::rowToFields(int row)
{
    edCisWB->setText(sgKod->Cells(1, row));
    DocVivod->setText(sgKod->Cells(5, row));
    // Roubles with two decimals become kopecks: the comma goes.
    QString price = sgKod->Cells(8, row);
    // Removes the third character from the end, which is the comma only if the price has exactly
    // two decimals: "1234,50" gives "123450" and "0,07" gives "007". Texts shorter than three
    // characters stay as they are.
    if (price.size() >= 3)
        price.remove(price.size() - 3, 1);
    edPriceWB->setText(price);
    const QString date = sgKod->Cells(6, row).trimmed();
    // A row without a date leaves the date field at its previous value, while a date that cannot
    // be read sets today's.
    if (date.isEmpty())
        return;
    const QDate d = ReportImport::receiptDate(date);
    DateSpisan->setDate(d.isValid() ? d : QDate::currentDate());
}

bool TMarketplacesPart::OpenXLSX_Ozon(const QString& path)
{
    platform::ScopedHourglass busy;
    ProgressBar1->setMaximum(120);
    ProgressBar1->setValue(10);
    ProgressBar1->show();
    // The common way out on failure: it puts the progress bar back, shows the message and gives
    // the false that the caller returns.
    const auto fail = [this](const QString& message) {
        ProgressBar1->hide();
        ProgressBar1->setValue(0);
        if (!message.isEmpty())
            platform::prompt().showMessage(message);
        return false;
    };
    // Kept only for this call, unlike the Wildberries workbook: just the first sheet is read, and
    // no other can be chosen later.
    platform::XlsxBook book;
    QString why;
    if (!platform::readXlsx(path, book, &why))
        return fail(platform::xlsxReadFailure(
            why,
            u"Ошибка! Не удалось разобрать отчет от Ozon\r\nПопробуйте открыть его в Excel и сохранить под "
            u"другим именем\r\nЗатем снова загрузите в программу"_s));
    if (book.sheets.isEmpty())
        return fail(u"В xlsx-файлe отчета от OZON отсутствуют листы"_s);
    const platform::XlsxSheet& sheet = book.sheets.first();
    const ReportImport::Table rows =
        ReportImport::ozonReport(ReportImport::sheetTable(sheet), sheet.columnCount);
    ProgressBar1->setValue(60);
    if (rows.isEmpty()) {
        // A workbook without codes clears the grid, so that an earlier report is not taken for
        // this one. The failures above return before this and leave the grid alone.
        btnClearClick();
        refreshCommandState();
        return fail(u"Вы открыли отчет, в котором нет КИЗ"_s);
    }
    // There is at least one row here, as the empty case has returned. Its length sets the grid's
    // width and also selects the titles, so the two agree.
    const int columns = int(rows.first().size());
    putReportRows(rows, columns);
    layoutReportColumns(ReportImport::ozonTitles(columns));
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    // Called after the grid is filled, so that the commands are judged by the new rows.
    refreshCommandState();
    return true;
}
