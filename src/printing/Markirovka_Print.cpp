// The print tab: label reports, the print check, printing, PDF export, the
// designer, the print-history log and the symbol picture beside the grid.
#include "app/Markirovka.h"

#include "app/CodeListTools.h"
#include "app/Diapazon_frm.h"
#include "app/PartyLookup.h"
#include "app/PendingForms.h"
#include "app/frmDrop.h"
#include "common/AppSettings.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "labels/DataMatrix.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "platform/Desktop.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "printing/EANForm.h"
#include "printing/LabelFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;
using LabelFields::Layout;

namespace {

// Position of the user template both in the layout list and in m_reports.
constexpr int kUserPosition = int(Layout::User);
// The first nine names follow the numbering of Layout, the tenth belongs to the package job
// report. createLabelReports reads this array by the index of m_reports, so the two have to keep
// the same length and order.
constexpr const char* kReportNames[] = {
    "frxReportMark",  "frxReportMark30", "frxReportMark25", "frxReportMark25Vert", "frxReportMark36",
    "frxReportMarkW", "frxReportMarkX",  "frxReportMark15", "frxReportMark20",     "frxReportAgregat"};
// Index of the package job report, one past the last layout. Loops that stop before it leave that
// report alone.
constexpr int kAgregat = 9;

const QString kTemplateFilter = u"Файлы макетов этикеток (*.fr3)|*.fr3"_s;
const QString kTemplateCaption = u"Выбор файла макета этикетки"_s;

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

namespace Shoes {

void SaveStickerIni()
{
    // Reads the controls of the global main window, which must exist by now. Printer, layout and
    // the check boxes are stored once for the whole program; purpose, manufacture, Ds3 and Ds4
    // carry the product group code in their key, so each group keeps its own texts.
    TMarkirovka* m = Markirovka;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString g = Shoes::KodTG;
    ini.WriteString(u"Sticker"_s, u"Printer"_s, m->cbPrint->currentText());
    // The layout is stored as its list position, so rearranging the list would change what a saved
    // setting means.
    ini.WriteString(u"Sticker"_s, u"TipLabel"_s, QString::number(m->cbRazm->currentIndex()));
    ini.WriteString(u"Sticker"_s, u"Purpose"_s + g, m->cbGender->currentText());
    ini.WriteString(u"Sticker"_s, u"Manufacture"_s + g, m->cbProduction->currentText());
    ini.WriteString(u"Sticker"_s, u"Ds3"_s + g, m->edDS3->text());
    ini.WriteString(u"Sticker"_s, u"Ds4"_s + g, m->edDS4->text());
    ini.WriteString(u"Sticker"_s, u"PrintCZ"_s, m->cbCZ->isChecked() ? u"1"_s : u"0"_s);
    ini.WriteString(u"Sticker"_s, u"PrintNom"_s, m->cbNom->isChecked() ? u"1"_s : u"0"_s);
    ini.WriteString(u"Sticker"_s, u"Preview"_s, m->cbView->isChecked() ? u"1"_s : u"0"_s);
}

} // namespace Shoes

// ---------------------------------------------------------------------------
// Reports

void TMarkirovka::createLabelReports()
{
    // Builds the reports once and ties them to this window. The callbacks capture `this` and read
    // grid and controls when they are called, not here, so a label shows the state of the window
    // at the moment it is worked out.
    m_dataMatrix = std::make_unique<labels::DataMatrixEncoder>();
    for (int i = 0; i < int(m_reports.size()); ++i) {
        // The package job report starts from the user layout's template and, through `layout`,
        // also shares that layout's print events below.
        const int layout = i == kAgregat ? kUserPosition : i;
        labels::LabelTemplate t;
        LabelFields::loadLayout(Layout(layout), t);
        auto report =
            std::make_unique<labels::LabelReport>(QString::fromLatin1(kReportNames[i]), std::move(t));
        // The package job report gets no field and label callbacks here, because its labels do not
        // follow labelInputs.
        if (i != kAgregat) {
            report->value = [this, layout](const QString& field, int record) {
                return LabelFields::fieldValue(field, labelInputs(layout, record));
            };
            // Every label builds its own inputs from its record number; nothing is carried over
            // from the label before.
            report->prepareLabel = [this, layout](int record, labels::LabelOverrides& overrides) {
                LabelFields::prepareLabel(labelInputs(layout, record), overrides);
            };
        }
        // The small square layouts keep no print history.
        if (layout != int(Layout::Mark15x15) && layout != int(Layout::Mark20x20))
            report->onPrintReport = [this](labels::LabelReport& r) { frxReportMarkPrintReport(r); };
        // True for two reports, the user template and the package job, since both have the user
        // position as `layout`.
        if (layout == kUserPosition)
            report->onAfterPrint = [this](labels::LabelReport& r) { frxReportMarkXAfterPrintReport(r); };
        report->onPreview = [this](labels::LabelReport& r, QWidget& w) { frxReportMarkPreview(r, w); };
        report->onProgress = [this](int done, int total) {
            ProgressBar1->setMaximum(total);
            ProgressBar1->setValue(done);
            // The bar hides itself with the last label, when `done` reaches `total`.
            ProgressBar1->setVisible(done < total);
            // Repaint now and then; the user's input waits until the job is done.
            if (done % 50 == 0 || done == total)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        report->pdfOptions.title = u"Этикетки из Textorian"_s;
        report->pdfOptions.creator = u"Textorian"_s;
        report->pdfOptions.author = u"Textorian"_s;
        report->pdfOptions.subject = u"Textorian Экспорт в PDF"_s;
        m_reports[size_t(i)] = std::move(report);
    }
}

labels::LabelReport& TMarkirovka::labelReport(int position) const
{
    // A position outside the layouts is pulled to the nearest one: -1, the index of a combo box
    // without a selection, gives the first layout. The package job report at index 9 cannot be
    // reached this way.
    return *m_reports[size_t(std::clamp(position, 0, kAgregat - 1))];
}

QStringList TMarkirovka::labelFieldNames()
{
    // The names offered in the designer for every layout. Being listed does not mean being
    // answered: Ds3, Ds4, SSCC, GTINW, KMW, KW and PX get a value from LabelFields on the user
    // layout alone.
    return {u"GTIN"_s, u"KM"_s,   u"Pr3"_s, u"Nm"_s,   u"Vid"_s,   u"Prz"_s, u"Ds3"_s, u"Ds4"_s,
            u"INN"_s,  u"User"_s, u"Ost"_s, u"SSCC"_s, u"GTINW"_s, u"KMW"_s, u"KW"_s,  u"PX"_s};
}

LabelFields::LabelInputs TMarkirovka::labelInputs(int layout, int record)
{
    // Gathers everything one label needs; `record` is the row of sgKod. The texts are copied now,
    // but `cell` keeps a pointer to its grid and reads it when called.
    LabelFields::LabelInputs in;
    in.layout = Layout(layout);
    in.number = sgKod->Cells(0, record);
    in.code = sgKod->Cells(1, record);
    in.tail = sgKod->Cells(2, record);
    // The one-label mode reads its extra columns from the copy of the row.
    const bool one = Shoes::PrintSSCC;
    platform::StringGrid* rowGrid = one ? sgKodData : sgKod;
    // The copy of the row in sgKodData is row 0, whichever record is being printed.
    const int dataRow = one ? 0 : record;
    in.columnCount = rowGrid->ColCount();
    // The bounds are checked at the time of the call, so a grid that has shrunk since then yields
    // an empty text.
    in.cell = [rowGrid, dataRow](int column) {
        return column < rowGrid->ColCount() && dataRow < rowGrid->RowCount() ? rowGrid->Cells(column, dataRow)
                                                                             : QString();
    };
    // Taken from sgKodData in both modes. Outside the one-label mode its row number is the record,
    // and a grid without that row or without a second column leaves the text empty.
    in.ssccCell = dataRow < sgKodData->RowCount() && sgKodData->ColCount() > 1 ? sgKodData->Cells(1, dataRow)
                                                                               : QString();
    in.oneLabelMode = one;
    in.numbering = cbNom->isChecked();
    in.tailCut = cbTail->isChecked();
    in.logo = cbCZ->isChecked();
    in.vid = cbGender->currentText();
    in.prz = cbProduction->currentText();
    in.ds3 = edDS3->text();
    in.ds4 = edDS4->text();
    in.inn = INN_CZ->text();
    in.user = edPolz->text();
    in.eanMode = Shoes::PriznakEAN;
    // In mode 2 the edit field cannot be read directly: startEanSeries has already moved it to the
    // last code of the job, so each record works out its own.
    in.ean13 = in.eanMode == 2 ? eanOfRecord(record) : edEan13->text();
    // An EanCol outside the grid leaves the cell text empty.
    if (Shoes::EanCol >= 0 && Shoes::EanCol < sgKod->ColCount())
        in.eanColumnCell = sgKod->Cells(Shoes::EanCol, record);
    return in;
}

// The running EAN-13 series: the first label of a job takes the code shown in
// edEan13 when its record is the one that took a code last (the print check sets
// that to record 0), every further label the next code. The codes are worked out
// per record, so a label drawn again (preview, a second print) keeps its code;
// edEan13 and Shoes::EanNext end at the job's last label.
void TMarkirovka::startEanSeries(int layout, int firstRecord, int count)
{
    // These three values are set before the early returns, because labelInputs asks eanOfRecord in
    // mode 2 for every layout, including those that advance no series.
    m_eanStart = edEan13->text();
    m_eanFirst = firstRecord;
    m_eanOffset = firstRecord == Shoes::EanNext ? 0 : 1;
    const bool ean = layout == int(Layout::Mark58x40Ean13) || layout == kUserPosition;
    if (!ean || Shoes::PriznakEAN != 2 || count <= 0)
        return;
    const labels::LabelReport& report = labelReport(layout);
    // A template without the bar code object uses up no codes, so edEan13 and EanNext stay as they
    // are. The test looks at the template now in the report, so a user template has to be loaded
    // before this call.
    if (!report.labelTemplate().find(u"BarCode1"_s))
        return;
    // Only the last code is worked out here. With "4601234567893" in the field, three labels from
    // record 0 and EanNext 0, the offset is 0 and record 2 is two steps on: "4601234567916". With
    // an offset of 1 the first label would already take "4601234567909".
    const int last = firstRecord + count - 1;
    const QString code = eanOfRecord(last);
    // A start code that cannot be counted on stops the job here, before the callers prepare a
    // report. The message shows the code without its check digit, the part that had to be a
    // number.
    if (code.isEmpty())
        throw std::runtime_error(QStringLiteral("\"%1\" не является целым числом")
                                     .arg(m_eanStart.left(m_eanStart.size() - 1))
                                     .toStdString());
    edEan13->setText(code);
    Shoes::EanNext = last;
}

QString TMarkirovka::eanOfRecord(int record) const
{
    const qint64 steps = qint64(record) - m_eanFirst + m_eanOffset;
    // Zero steps returns the start code exactly as it was entered, its check digit not
    // recalculated; every other record gets a newly calculated one.
    return steps == 0 ? m_eanStart : LabelFields::nextEan13(m_eanStart, nullptr, steps);
}

void TMarkirovka::setWholeGridData()
{
    // Leaves the one-label mode, so labelInputs reads extra columns from sgKod again, and gives
    // all reports the full range. It must run after the last change to the number of rows, since
    // the count is taken now.
    Shoes::PrintSSCC = false;
    for (auto& report : m_reports) {
        report->firstRecord = 0;
        report->recordCount = sgKod->RowCount();
    }
}

// Step shared by print, export: the layout position, with a template of the folder
// "Шаблоны" standing for the user template.
int TMarkirovka::choosePrintLayout()
{
    // Besides returning the position this may set Shoes::PathMaket, so callers must look at that
    // path only afterwards.
    int position = cbRazm->currentIndex();
    if (Shoes::UserMaket) {
        // With templates from the folder, the entry chosen in the list is a file name without
        // extension, and its position says nothing about a built-in layout.
        Shoes::PathMaket = QDir(platform::homePath(u"Шаблоны"_s)).filePath(cbRazm->currentText() + u".fr3"_s);
        MyIniFiles::TIniFile ini(platform::settingsFile());
        ini.WriteString(u"Sticker"_s, u"Path"_s, Shoes::PathMaket);
        ini.WriteString(u"Sticker"_s, u"PathDir"_s, folderOf(Shoes::PathMaket));
        position = kUserPosition;
    }
    return position;
}

// ---------------------------------------------------------------------------
// Controls of the tab

void TMarkirovka::connectPrintTab()
{
    // The reports are created before the signals are connected, because the handlers use
    // m_reports.
    createLabelReports();
    // A working grid that is never shown to the user here; it holds the copied row for the
    // one-label mode.
    sgKodData = platform::make<platform::StringGrid>(this, "sgKodData");
    sgKodData->hide();

    connect(sbPrintCsv, &QPushButton::clicked, this, &TMarkirovka::sbPrintCsvClick);
    connect(sbPrintPdf, &QPushButton::clicked, this, &TMarkirovka::sbPrintPdfClick);
    connect(sbEdTiket, &QPushButton::clicked, this, &TMarkirovka::sbEdTiketClick);
    // `activated` comes only from a choice made by the user. Code that sets the layout itself has
    // to call cbRazmChange to update the EAN controls.
    connect(cbRazm, qOverload<int>(&QComboBox::activated), this, &TMarkirovka::cbRazmChange);
    connect(cbEAN13, &QCheckBox::clicked, this, &TMarkirovka::cbEAN13Click);
    connect(sbEANParam, &QPushButton::clicked, this, &TMarkirovka::sbEANParamClick);
    // Unlike `clicked`, `toggled` also fires when code changes the box, so these two handlers
    // follow restored settings too.
    connect(cbView, &QCheckBox::toggled, this, &TMarkirovka::cbViewClick);
    connect(cbNom, &QCheckBox::toggled, this, &TMarkirovka::cbNomClick);
    connect(edFirstNMB, &QLineEdit::editingFinished, this, &TMarkirovka::edFirstNMBExit);
    for (QLineEdit* e : {edN, edK, edFirstNMB})
        platform::filterTypedKeys(e, platform::isDigitOrBackspace);
}

void TMarkirovka::cbRazmChange()
{
    // Shows the EAN panel for the two layouts whose bar code depends on the EAN mode.
    const int position = cbRazm->currentIndex();
    pEAN13->setVisible(position == int(Layout::Mark58x40Ean13) || position == kUserPosition);
    if (position == int(Layout::Mark58x40Ean13)) {
        cbEAN13->setChecked(true);
        // setChecked emits no `clicked`, the signal this handler is connected to, so it is called
        // directly.
        cbEAN13Click();
    }
}

void TMarkirovka::cbEAN13Click()
{
    const bool on = cbEAN13->isChecked();
    edEan13->setVisible(on);
    sbEANParam->setVisible(on);
    if (on && cbOstatki->isChecked())
        edEan13->setFixedWidth(89);
}

void TMarkirovka::sbEANParamClick()
{
    EANForm->ShowModal();
}

void TMarkirovka::cbViewClick()
{
    // Page range and printer choice are left to the preview's own dialog, hence the panel and the
    // PDF button are shown only for direct printing.
    const bool preview = cbView->isChecked();
    Panel24->setVisible(!preview);
    sbPrintPdf->setVisible(!preview);
}

void TMarkirovka::cbNomClick()
{
    const bool on = cbNom->isChecked();
    edFirstNMB->setVisible(on);
    cbNom->setText(on ? u"Нумеровать этикетки начиная с №"_s : u"Печатать номер этикетки"_s);
}

void TMarkirovka::edFirstNMBExit()
{
    // Writes the number sequence into column 0, the column labels print as their number. An empty
    // field counts as 1.
    if (edFirstNMB->text().isEmpty())
        edFirstNMB->setText(u"1"_s);
    // A single row without a code stands for an empty table and gets no number.
    if (sgKod->RowCount() <= 1 && sgKod->Cells(1, 0).isEmpty())
        return;
    bool ok = false;
    int number = edFirstNMB->text().toInt(&ok);
    // The key filter lets digits through, but a number too large for int still fails to convert;
    // counting then starts at 1 while the field keeps its text.
    if (!ok)
        number = 1;
    sgKod->beginUpdate();
    for (int row = 0; row < sgKod->RowCount(); ++row)
        sgKod->setCells(0, row, QString::number(number + row));
    sgKod->endUpdate();
    AutoSizeGridColumn(sgKod, 0);
    // sgKodZ has to keep the same width for this column as the code grid, whose column was just
    // refitted to the new numbers.
    sgKodZ->setColWidths(0, sgKod->ColWidths(0));
}

// ---------------------------------------------------------------------------
// Print check

bool TMarkirovka::CheckBeforePrint()
{
    // Returns true only when the job may go on; false also covers the cases where the user chose
    // to split or shorten the list instead. The box is cleared first because labelInputs passes it
    // on as `tailCut`, which would drop the code's tail from the symbol.
    cbTail->setChecked(false);

    const int rows = sgKod->RowCount();
    if (rows > 6000) {
        // Run after the split window or a cancel: when the table has been emptied, the status
        // texts of the old file go too.
        auto tidyUp = [this] {
            if (sgKod->Cells(1, 0).isEmpty()) {
                sBarPanel0->clear();
                sBarPanel1->clear();
            }
            refreshCommandState();
        };
        auto ask = [](const QString& text) {
            return platform::prompt().messageBox(text, u"Предупреждение о большом файле"_s,
                                                 platform::Button::Yes | platform::Button::No |
                                                     platform::Button::Cancel,
                                                 platform::MsgType::Information);
        };
        // sBarPanel1 holds the name of the loaded file. With a file the offer is to split it;
        // codes without a file can only be reduced in the table.
        if (!sBarPanel1->text().isEmpty()) {
            const platform::ModalResult answer =
                ask(u"ВНИМАНИЕ!!!\r\nВы выбрали файл с "_s + QString::number(rows) + u" кодами маркировки"_s +
                    u"\r\n"_s + u"Рекомендуется распечатывать не более 5000 кодов."_s + u"\r\n"_s +
                    u"Разделить исходный файл на насколько частей?"_s);
            if (answer == platform::ModalResult::Yes) {
                // A split window closed without splitting reports no earlier split.
                Shoes::CountParts = 0;
                frmDrop->ShowModal();
                // Neither 0 nor 1 part means anything was divided, so no success message is shown.
                if (Shoes::CountParts != 0 && Shoes::CountParts != 1)
                    platform::prompt().showMessage(u"Файл успешно разделен на "_s +
                                                   QString::number(Shoes::CountParts) + u" частей"_s);
                tidyUp();
                // After the split window printing does not continue, whether or not the file was
                // divided.
                return false;
            }
            // Only an explicit No goes on with the full number of codes; Cancel stops the job.
            if (answer != platform::ModalResult::No) {
                tidyUp();
                return false;
            }
        } else {
            const platform::ModalResult answer =
                ask(u"ВНИМАНИЕ! Количество кодов в таблице "_s + QString::number(rows) + u"\r\n"_s +
                    u"Рекомендуется распечатывать не более 5000"_s + u"\r\n\r\n"_s +
                    u"     Уменьшить количество кодов?"_s);
            if (answer == platform::ModalResult::Yes) {
                // The proposed range is the one to delete, counted from 1 with both ends included:
                // everything past the first 5000 codes.
                Shoes::DiapBegin = 5001;
                Shoes::DiapEnd = rows;
                if (Diapazon_frm->ShowModal() != QDialog::Accepted)
                    return false;
                if (Shoes::DiapBegin <= 1 && Shoes::DiapEnd >= rows) {
                    btnClearClick();
                    INN_CZ->setFocus();
                } else {
                    // Converts the range to a zero-based start and a count. For 5001 to 7000 that
                    // is row 5000 and 2000 rows, which leaves 5000 codes. The user then starts
                    // printing again with the shortened table.
                    sgKod->deleteRows(Shoes::DiapBegin - 1, Shoes::DiapEnd - Shoes::DiapBegin + 1);
                    refreshCommandState();
                    return false;
                }
            } else if (answer != platform::ModalResult::No) {
                return false;
            }
        }
    }

    // Package tables mix package codes with marking codes and have their own, looser test.
    if (Shoes::TipGrid == u"AgregatPrint"_s)
        return CheckAgregatPrint();

    const QChar gs(29);
    const bool radio = Shoes::KodTG == u"radio"_s;
    const bool ok = markPrintFaults(
        [this, gs, radio](int row) -> QString {
            // Returns the fault text of one row, empty when the row is good. The first fault found
            // is the one reported.
            const QString code = sgKod->Cells(1, row).trimmed();
            // An SSCC, with or without its identifier, has no tail to test.
            if (code.size() == 18 || code.size() == 20) {
                if (sgKod->ColCount() >= 5 && sgKod->Cells(5, row).trimmed() == u"КМ/КИ не найден"_s)
                    sgKod->setCells(5, row, QString());
                return {};
            }
            const QString tail = sgKod->Cells(2, row);
            // Must come before the separator test, which reads the first character.
            if (tail.isEmpty())
                return u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s;
            if (tail.at(0) != gs)
                return u"ОТСУТСТВУЕТ РАЗДЕЛИТЕЛЬ GS"_s;
            const qsizetype n = tail.size();
            // The lengths include the leading separator, so 7 means GS and six characters. For the
            // radio group any length also passes when an element beginning with 3 follows a
            // separator.
            const bool fits = radio ? (n == 7 || n == 54 || tail.contains(QString(gs) + u"3"_s))
                                    : (n == 54 || n == 98 || n == 7);
            return fits ? QString() : u"ОШИБКА ДЛИНЫ КОДА"_s;
        },
        true);
    if (ok)
        Shoes::EanNext = 0;
    return ok;
}

bool TMarkirovka::CheckAgregatPrint()
{
    // Above this number of rows printing goes on only after an explicit OK.
    if (sgKod->RowCount() > 25000 &&
        Shoes::MessageDlgCenter(u"ВНИМАНИЕ!!!\r\nРаспечатывать более 20000 этикеток не рекомендуется\r\n"
                                u"Вы уверены, что хотите распечатать все количество?"_s,
                                platform::MsgType::Warning,
                                platform::Button::OK | platform::Button::Cancel) != platform::ModalResult::OK)
        return false;
    const QChar gs(29);
    return markPrintFaults(
        [this, gs](int row) -> QString {
            const QString code = sgKod->Cells(1, row);
            if (code.size() == 18 || code.size() == 20)
                return {};
            const QString tail = sgKod->Cells(2, row);
            // The lengths are 18 characters of "01", GTIN and "21" plus a serial of 6, 13 or 20.
            // Only a code of this shape is required to have a tail; other texts pass without one.
            if (tail.trimmed().isEmpty() && (code.size() == 24 || code.size() == 31 || code.size() == 38) &&
                code.startsWith(u"010"_s) && code.mid(16, 2) == u"21"_s)
                return u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s;
            // Where a tail exists it must begin with the separator. Its length is not tested here,
            // unlike in CheckBeforePrint.
            return !tail.isEmpty() && tail.at(0) != gs ? u"ОШИБКА GS"_s : QString();
        },
        false);
}

// Gives the grid its mark column 3 (hidden when new), marks every row by `markOf`,
// and refuses with the list of faulty rows when there are any.
bool TMarkirovka::markPrintFaults(const std::function<QString(int row)>& markOf, bool repaint)
{
    // Column 3 belongs to this check: whatever it held is overwritten for each row, so marks from
    // an earlier attempt do not survive.
    if (sgKod->ColCount() < 4) {
        sgKod->setColCount(4);
        sgKod->setColWidths(3, -1);
    }
    QString faults;
    int count = 0;
    sgKod->beginUpdate();
    for (int row = 0; row < sgKod->RowCount(); ++row) {
        // Emptied before `markOf` runs, so a row that has become good loses its old mark.
        sgKod->setCells(3, row, QString());
        const QString mark = markOf(row);
        if (mark.isEmpty())
            continue;
        sgKod->setCells(3, row, mark);
        // Row numbers are listed from 1, each followed by a comma.
        faults += QString::number(row + 1) + u", "_s;
        ++count;
    }
    sgKod->endUpdate();
    CorrektColumn();
    // Lets the grid paint its new marks before the message box opens over it.
    if (repaint) {
        sgKod->viewport()->update();
        platform::pumpEvents();
    }
    if (faults.isEmpty())
        return true;
    // The limit applies to characters, not rows: a longer list is cut to 49 characters and the
    // total number of faulty rows is added.
    if (faults.size() > 50)
        faults = faults.left(49) + u" ... и других (всего "_s + QString::number(count) + u")"_s;
    Shoes::MessageDlgCenter(
        u"ПЕЧАТЬ НЕ ВОЗМОЖНА!\r\n\r\nВ кодах  "_s + faults + u" обнаружены ошибки"_s + u"\r\n"_s +
            u"Такие этикетки не будут соответствовать стандартам GS1 Data Matrix"_s + u"\r\n"_s +
            u"Удалите ошибочные коды (выделены красным цветом в таблице) и попробуйте "
            u"рапечатать этикетки еще раз"_s +
            u"\r\n\r\n"_s,
        platform::MsgType::Error, platform::Button::OK);
    return false;
}

// ---------------------------------------------------------------------------
// Print, export, design

void TMarkirovka::sbPrintCsvClick()
{
    // Prints or previews the whole table. The order matters: the check may delete rows, the
    // numbering and record range depend on the rows left, the template must be loaded before the
    // EAN series starts, and the series must be started before any label is worked out.
    if (!CheckBeforePrint())
        return;
    const bool progressInline = AppSettings::readBool(AppSettings::Progress);
    // Applies to the nine layout reports and leaves the package job report as it is.
    for (int i = 0; i < kAgregat; ++i)
        m_reports[size_t(i)]->separateProgressWindow = !progressInline;
    Shoes::SaveStickerIni();
    // The labels take their number from the grid, so the grid is renumbered when its first row
    // does not match the field.
    if (sgKod->Cells(0, 0) != edFirstNMB->text())
        edFirstNMBExit();
    setWholeGridData();

    const int position = choosePrintLayout();
    labels::LabelReport& report = labelReport(position);
    // The series below runs over all rows, whatever page range is chosen, so a row's code does not
    // depend on which pages are printed.
    const int count = report.recordCount;

    if (cbView->isChecked()) {
        report.showPrintDialog = true;
        if (position == kUserPosition) {
            // A user template is read from disk for each preview, so changes saved to the file
            // show up.
            if (QFileInfo::exists(Shoes::PathMaket)) {
                QString error;
                if (!report.loadFromFile(Shoes::PathMaket, &error))
                    throw std::runtime_error(error.toStdString());
            } else {
                MyIniFiles::TIniFile ini(platform::settingsFile());
                const QString chosen = platform::prompt().openFile(
                    kTemplateCaption, kTemplateFilter, ini.ReadString(u"Sticker"_s, u"PathDIR"_s, QString()));
                // Without a template nothing is shown, and no EAN code has been used yet.
                if (chosen.isEmpty())
                    return;
                Shoes::PathMaket = chosen;
                report.loadFromFile(chosen);
            }
        }
        startEanSeries(position, 0, count);
        report.showReport(this);
        // The template path is remembered after the preview returns, and its folder becomes the
        // start of the next file dialog.
        if (position == kUserPosition) {
            MyIniFiles::TIniFile ini(platform::settingsFile());
            ini.WriteString(u"Sticker"_s, u"PathMaket"_s, Shoes::PathMaket);
            ini.WriteString(u"Sticker"_s, u"PathDIR"_s, folderOf(Shoes::PathMaket));
        }
        return;
    }

    // From here on the job goes to the chosen printer without a dialog, so printer, copies and
    // pages are set in advance.
    report.printerName = cbPrint->currentText();
    report.copies = 1;
    // Gives a range such as "1-5", which the print history also shows and parses.
    report.pageNumbers = edN->text() + u"-"_s + edK->text();
    report.showPrintDialog = false;
    // When the file does not exist the report keeps the template it already holds.
    if (position == kUserPosition && QFileInfo::exists(Shoes::PathMaket)) {
        QString error;
        if (!report.loadFromFile(Shoes::PathMaket, &error))
            throw std::runtime_error(error.toStdString());
    }
    startEanSeries(position, 0, count);
    report.prepare();
    QString error;
    // A failure without a text ends quietly; only one that gives a reason is shown.
    if (!report.print(&error) && !error.isEmpty())
        platform::prompt().showMessage(error);
}

void TMarkirovka::sbPrintPdfClick()
{
    // Shares the check, numbering and range steps with sbPrintCsvClick, but does not store the
    // sticker settings.
    if (!CheckBeforePrint())
        return;
    if (sgKod->Cells(0, 0) != edFirstNMB->text())
        edFirstNMBExit();
    setWholeGridData();

    // The proposed name is the source file's without its last extension, "codes.part1.csv" giving
    // "codes.part1". With no file loaded the name from the previous export stays.
    if (!sBarPanel1->text().isEmpty())
        m_pdfFileName = QFileInfo(sBarPanel1->text()).completeBaseName();

    const int position = choosePrintLayout();
    labels::LabelReport& report = labelReport(position);
    if (position == kUserPosition) {
        // Unlike the preview, the export does not ask for another template when this one is
        // missing.
        if (!QFileInfo::exists(Shoes::PathMaket)) {
            platform::prompt().showMessage(u"Не найден макет для печати этикетки"_s);
            return;
        }
        QString error;
        if (!report.loadFromFile(Shoes::PathMaket, &error))
            throw std::runtime_error(error.toStdString());
    }
    report.showProgress = true;
    report.copies = 1;
    report.pageNumbers = edN->text() + u"-"_s + edK->text();

    QString file =
        platform::prompt().saveFile(u"Экспорт в PDF"_s, u"Файлы PDF (*.pdf)|*.pdf"_s, QString(),
                                    m_pdfFileName.isEmpty() ? QString() : m_pdfFileName + u".pdf"_s);
    if (file.isEmpty())
        return;
    // The dialog asked about the name typed, not about the one with the extension.
    const QString typed = file;
    file = platform::withExtension(typed, u".pdf"_s);
    // Asks again only if adding the extension changed the name and that file exists; otherwise the
    // dialog has already dealt with the question.
    if (file != typed && QFileInfo::exists(file) &&
        platform::prompt().messageDlg(
            u"Файл "_s + QDir::toNativeSeparators(file) + u" уже существует.\r\nЗаменить его?"_s,
            platform::MsgType::Confirmation,
            platform::Button::Yes | platform::Button::No) != platform::ModalResult::Yes)
        return;

    // Started after the last point where the user can back out, so a cancelled export uses up no
    // EAN codes.
    startEanSeries(position, 0, report.recordCount);
    report.prepare();
    QString error;
    // Holds the wait cursor until the function ends, including the early return after an error.
    platform::ScopedHourglass hourglass;
    if (!report.exportPdf(file, report.pdfOptions, &error)) {
        platform::prompt().showMessage(error);
        return;
    }
    platform::openDocument(file);
}

void TMarkirovka::sbEdTiketClick()
{
    // Opens the designer on one of three things: the template chosen from the folder, the selected
    // built-in layout, or a file picked by the user.
    labels::LabelReport& user = labelReport(kUserPosition);
    if (Shoes::UserMaket) {
        Shoes::PathMaket = QDir(platform::homePath(u"Шаблоны"_s)).filePath(cbRazm->currentText() + u".fr3"_s);
        user.loadFromFile(Shoes::PathMaket);
        user.designReport(this, labelFieldNames());
        return;
    }
    const int position = cbRazm->currentIndex();
    if (position != kUserPosition) {
        // Built-in layouts open straight from the report, with no file to choose.
        labelReport(position).designReport(this, labelFieldNames());
        return;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    QString folder = ini.ReadString(u"Sticker"_s, u"PathDIR"_s, QString());
    // A folder on a server that does not answer would hold the dialog up.
    if (folder.size() > 2 && folder.startsWith(u"\\\\"_s)) {
        // For a path such as "\\srv\labels" the two leading backslashes are cut off and the text
        // up to the next one, "srv", is the host to test.
        const QString server = folder.mid(2).section(QLatin1Char('\\'), 0, 0);
        if (!Shoes::HostReachable(server, 500))
            folder.clear();
    }
    // A folder that no longer exists is dropped too, and the dialog opens without a start folder.
    if (!folder.isEmpty() && !QDir(folder).exists())
        folder.clear();
    const QString chosen = platform::prompt().openFile(kTemplateCaption, kTemplateFilter, folder);
    if (chosen.isEmpty())
        return;
    // The choice is kept in memory and in the settings, so later prints with the user layout take
    // this file.
    Shoes::PathMaket = chosen;
    ini.WriteString(u"Sticker"_s, u"PathMaket"_s, chosen);
    ini.WriteString(u"Sticker"_s, u"PathDIR"_s, folderOf(chosen));
    user.loadFromFile(chosen);
    user.designReport(this, labelFieldNames());
}

// ---------------------------------------------------------------------------
// Report events

void TMarkirovka::frxReportMarkPreview(labels::LabelReport&, QWidget& preview)
{
    // The preview takes the position and size of the main window.
    preview.setGeometry(geometry());
}

// The print history: one section per print, named by its date and time (made
// unique when two prints fall in the same second), listing the codes that went
// to the printer.
void TMarkirovka::frxReportMarkPrintReport(labels::LabelReport& report)
{
    // History is kept only when an administrator password and a log path are set and the log's
    // folder exists. The file itself may still be absent; the append below creates it.
    if (Shoes::AdminPass.isEmpty() || Shoes::PathLog.isEmpty() || !QFileInfo(Shoes::PathLog).dir().exists())
        return;
    const QString eol = u"\r\n"_s;
    QString text;
    text += (report.copies < 2
                 ? u"Коды отправлены на печать"_s
                 : u"ВНИМАНИЕ! Коды распечатаны в "_s + QString::number(report.copies) + u" экземплярах"_s) +
            eol;
    text += u"Файл: "_s + sBarPanel1->text() + eol;
    text += u"Принтер: "_s + report.printerName + u" Этикетка: "_s + cbRazm->currentText() + eol;
    text += u"Диапазон печати:  "_s +
            (report.pageNumbers.isEmpty() ? u"Все страницы"_s : report.pageNumbers) + eol;

    // The labels actually on the printed pages (a sheet layout holds several).
    QString codes;
    // Without prepared pages the entry is still written, but with no codes in it.
    if (const labels::LabelRenderer* prepared = report.prepared()) {
        const int perPage = prepared->layout().labelsPerPage();
        const labels::LabelPageList pages =
            labels::LabelReport::parsePageNumbers(report.pageNumbers, prepared->pageCount());
        // Pages count from 1, labels from 0. With 36 labels on a sheet, page 2 covers labels 36 to
        // 71; the min() ends the last, partly filled sheet at the final label.
        for (int page : pages)
            for (int label = (page - 1) * perPage; label < std::min(prepared->labelCount(), page * perPage);
                 ++label) {
                // Labels are counted within the job, so the first record is added to get back to
                // the grid row.
                const int record = report.firstRecord + label;
                codes += u"(№"_s + QString::number(record + 1).leftJustified(5, QLatin1Char(' ')) + u") "_s +
                         sgKod->Cells(1, record) + eol;
            }
    }
    // The list is repeated for every copy, and at least once if the copy count is below 1.
    for (int copy = 0; copy < std::max(1, report.copies); ++copy)
        text += codes;

    QFile file(Shoes::PathLog);
    QByteArray existing;
    // The old content is needed to compare section names. If the file cannot be read it counts as
    // empty.
    if (file.open(QIODevice::ReadOnly)) {
        existing = file.readAll();
        file.close();
    }
    const QString stamp = QDateTime::currentDateTime().toString(Shoes::FS.dateTimeFormat());
    QString section = stamp;
    // Compares in the encoding of the file. A second print in the same second becomes "[... (2)]",
    // a third "[... (3)]".
    for (int n = 2; existing.contains(platform::toCp1251(u"["_s + section + u"]"_s)); ++n)
        section = stamp + u" ("_s + QString::number(n) + u")"_s;
    QByteArray entry;
    // Keeps the new section header at the start of a line when the file does not end with a line
    // break.
    if (!existing.isEmpty() && !existing.endsWith('\n'))
        entry += "\r\n";
    entry += platform::toCp1251(u"["_s + section + u"]"_s + eol + u"Info="_s + text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(entry) != entry.size())
        return; // the history never holds a print up
}

void TMarkirovka::frxReportMarkXAfterPrintReport(labels::LabelReport&)
{
    // Only a running series has a next code worth storing.
    if (!cbEAN13->isChecked() || Shoes::PriznakEAN != 2)
        return;
    // startEanSeries has left edEan13 at the last code of the job, so one more step gives the
    // first unused one.
    const QString next = LabelFields::nextEan13(edEan13->text());
    // If the field holds no countable code, the stored value stays as it was.
    if (next.isEmpty())
        return;
    const QString inn = INN_CZ->text();
    MyIniFiles::TIniFile ini(platform::settingsFile());
    // The next code is stored per INN, so each participant continues its own series; without an
    // INN a common section is used.
    ini.WriteString(inn.isEmpty() ? u"Codexan"_s : inn, u"EAN13"_s, next);
}

// ---------------------------------------------------------------------------
// Symbol picture

void TMarkirovka::DrawDataMatrix(const QByteArray& payload)
{
    // Picture and stored symbol are cleared before encoding, so after a failure neither shows or
    // saves the previous code.
    imgBarcode->clear();
    m_symbol.reset();
    auto symbol = m_dataMatrix->encode(payload);
    if (symbol->isNull()) {
        platform::prompt().showMessage(symbol->error.isEmpty() ? u"Не удалось построить символ DataMatrix"_s
                                                               : symbol->error);
        return;
    }
    // Kept for SpeedButton5Click, which saves the symbol itself and not the scaled picture.
    m_symbol = symbol;
    // The picture is requested 20 pixels narrower than its label.
    imgBarcode->setPixmap(QPixmap::fromImage(labels::dataMatrixImage(*symbol, imgBarcode->width() - 20)));
}

void TMarkirovka::SpeedButton5Click()
{
    // Ignored while another operation is running.
    if (platform::isBusy())
        return;
    const QString name = platform::prompt().saveFile(u"Сохранить Data Matrix как рисунок"_s,
                                                     u"Картинка в формате bmp (*.bmp)|*.bmp"_s);
    if (name.isEmpty())
        return;
    const labels::VectorSymbol empty;
    QString error;
    // An empty result means that nothing was saved, and the reason is raised as an exception.
    // Without a drawn symbol an empty one is passed on.
    if (labels::saveDataMatrixBitmap(m_symbol ? *m_symbol : empty, name, &error).isEmpty())
        throw std::runtime_error(error.toStdString());
}
