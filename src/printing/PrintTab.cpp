// The print tab: label reports, the print check, printing, PDF export, the
// designer, the print-history log and the symbol picture beside the grid.
#include "printing/PrintTab.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "labels/DataMatrix.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "platform/Desktop.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "printing/EANForm.h"
#include "printing/Gtin_Frm.h"
#include "printing/LabelFields.h"
#include "printing/PrintHistory.h"
#include "printing/PrintSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using LabelFields::Layout;

namespace {

// The name the PDF save dialogs propose: the opened code file's, else the layout's.
QString pdfProposedName(const QString& codeFileName, const QString& layoutCaption)
{
    // The code file name is taken as it stands; only the layout caption goes through
    // CorrektFileName, since a caption such as "58х40 + ШК EAN13" was not written as a file name.
    // With neither, the result is empty and not a bare ".pdf".
    const QString name = codeFileName.isEmpty() ? SUZ_Unit::CorrektFileName(layoutCaption) : codeFileName;
    return name.isEmpty() ? QString() : name + u".pdf"_s;
}

// A Layout number serves as the row of cbRazm and as the index of a report, so the enum, the list
// in buildPrintTab and kReportNames must keep the same order.
constexpr int kUserPosition = int(Layout::User);
// Indexed by the argument of report(); the first nine follow the rows of cbRazm, the last is the
// slot kAgregat.
constexpr const char* kReportNames[] = {
    "frxReportMark",  "frxReportMark30", "frxReportMark25", "frxReportMark25Vert", "frxReportMark36",
    "frxReportMarkW", "frxReportMarkX",  "frxReportMark15", "frxReportMark20",     "frxReportAgregat"};
// This slot has no row in cbRazm. It loads the user layout, and labelReport clamps below it, so it
// is reached only by the loops that call report(i) up to m_reports.size().
constexpr int kAgregat = 9;

const QString kTemplateFilter = u"Файлы макетов этикеток (*.fr3)|*.fr3"_s;
const QString kTemplateCaption = u"Выбор файла макета этикетки"_s;

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The file of the folder "Шаблоны" listed under `caption`; its extension may be
// written in any case.
QString userTemplateFile(const QString& caption)
{
    // The exact name is tried first, then the folder is searched without regard to case.
    // startsWith compares the caption with case, so only the extension may differ: "Box" finds
    // "Box.FR3" but not "box.fr3". When nothing matches, the path with ".fr3" is returned all the
    // same, so callers must be ready for a file that does not exist.
    const QDir dir(platform::homePath(u"Шаблоны"_s));
    const QString file = caption + u".fr3"_s;
    if (!dir.exists(file))
        for (const QString& f : dir.entryList({u"*.fr3"_s}, QDir::Files | QDir::Hidden | QDir::System))
            if (f.compare(file, Qt::CaseInsensitive) == 0 && f.startsWith(caption))
                return dir.filePath(f);
    return dir.filePath(file);
}

QString S(const char* t)
{
    return QString::fromUtf8(t);
}

using namespace platform::controls;

} // namespace

// Both are defaulted in the source file, where LabelReport is a complete type: deleting the
// unique_ptr slots of m_reports needs that.
TPrintTab::TPrintTab() = default;
TPrintTab::~TPrintTab() = default;

// ---------------------------------------------------------------------------
// Building the tab

void TPrintTab::buildPrintTab(QTabWidget* pages)
{
    tsPrint = platform::make<QWidget>(pages, "tsPrint");
    pages->addTab(tsPrint, S("Печать кодов"));

    // Two columns: the tab is only as high as the document area under the grid,
    // which cannot hold the print settings and the four extra lines one above
    // the other.
    auto* columns = new QHBoxLayout(tsPrint);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(8);
    auto* v = new QVBoxLayout;
    v->setSpacing(4);
    auto* extrasColumn = new QVBoxLayout;
    extrasColumn->setSpacing(4);
    columns->addLayout(v, 3);
    columns->addLayout(extrasColumn, 2);

    pMaket = platform::make<QWidget>(tsPrint, "pMaket");
    auto* hm = new QHBoxLayout(pMaket);
    hm->setContentsMargins(0, 0, 0, 0);
    // The row number is the layout number: it picks the report and is stored as TipLabel. An item
    // inserted in the middle would shift every later layout and change the meaning of the number
    // already saved in the settings.
    cbRazm = list(pMaket, "cbRazm",
                  {S("58х40 принтер этикеток"), S("58х30 принтер этикеток"), S("43х25 принтер этикеток"),
                   S("43x25 этикетка вертикально"), S("А4-36 штук лист (47х30)"), S("58х40 + ШК EAN13"),
                   S("Пользовательская"), S("15х15 принтер этикеток"), S("20х20 принтер этикеток")});
    sbEdTiket = button(pMaket, "sbEdTiket", S("  Редактировать этикетку"));
    hm->addWidget(new QLabel(S("Макет этикетки:"), pMaket));
    hm->addWidget(cbRazm, 1);
    hm->addWidget(sbEdTiket);
    v->addWidget(pMaket);

    Panel9 = platform::make<QWidget>(tsPrint, "Panel9");
    auto* h9 = new QHBoxLayout(Panel9);
    h9->setContentsMargins(0, 0, 0, 0);
    cbNom = check(Panel9, "cbNom", S("Нумеровать этикетки начиная с №"));
    edFirstNMB = edit(Panel9, "edFirstNMB");
    edFirstNMB->setText(S("1"));
    edFirstNMB->setFixedWidth(60);
    cbCZ = check(Panel9, "cbCZ", S("Логотип Честного знака"));
    Label7 = platform::make<QLabel>(Panel9, "Label7");
    h9->addWidget(cbNom);
    h9->addWidget(edFirstNMB);
    h9->addSpacing(12);
    h9->addWidget(cbCZ);
    h9->addWidget(Label7);
    h9->addStretch();
    v->addWidget(Panel9);

    Panel24 = platform::make<QWidget>(tsPrint, "Panel24");
    auto* h24 = new QHBoxLayout(Panel24);
    h24->setContentsMargins(0, 0, 0, 0);
    edN = edit(Panel24, "edN");
    edN->setText(S("1"));
    edN->setFixedWidth(60);
    Label8 = platform::make<QLabel>(Panel24, "Label8");
    Label8->setText(S("по:"));
    edK = edit(Panel24, "edK");
    edK->setText(S("1"));
    edK->setFixedWidth(60);
    cbPrint = list(Panel24, "cbPrint");
    h24->addWidget(new QLabel(S("Диапазон печати  с:"), Panel24));
    h24->addWidget(edN);
    h24->addWidget(Label8);
    h24->addWidget(edK);
    h24->addSpacing(12);
    h24->addWidget(new QLabel(S("Принтер:"), Panel24));
    h24->addWidget(cbPrint, 1);
    v->addWidget(Panel24);

    auto* actions = new QHBoxLayout;
    cbView = check(tsPrint, "cbView", S("Просмотр"));
    sbPrintCsv = button(tsPrint, "sbPrintCsv", S("Распечатать этикетки"));
    sbPrintPdf = button(tsPrint, "sbPrintPdf", S("Сохранить в PDF"));
    actions->addWidget(cbView);
    actions->addWidget(sbPrintCsv);
    actions->addWidget(sbPrintPdf);
    actions->addStretch();
    v->addLayout(actions);

    pEAN13 = platform::make<QWidget>(tsPrint, "pEAN13");
    auto* he = new QHBoxLayout(pEAN13);
    he->setContentsMargins(0, 0, 0, 0);
    cbEAN13 = check(pEAN13, "cbEAN13", S("Печатать EAN13:"));
    edEan13 = edit(pEAN13, "edEan13");
    // Wide enough for all 13 digits with the field's frame and inner margins.
    edEan13->setFixedWidth(edEan13->fontMetrics().horizontalAdvance(QString(13, u'0')) +
                           2 * edEan13->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edEan13) +
                           12);
    sbEANParam = button(pEAN13, "sbEANParam", S("Параметры"));
    he->addWidget(cbEAN13);
    he->addWidget(edEan13);
    he->addWidget(sbEANParam);
    he->addStretch();
    // Two levels of visibility: cbRazmChange shows the panel for the layouts that carry an EAN-13,
    // and cbEAN13Click shows the field and its button inside the panel when the box is ticked.
    // Both start hidden.
    edEan13->hide();
    sbEANParam->hide();
    pEAN13->hide();
    v->addWidget(pEAN13);

    cbOstatki = check(tsPrint, "cbOstatki", S("Дополнительные поля на этикетках"));
    PanelObuv = platform::make<QWidget>(tsPrint, "PanelObuv");
    auto* fo = new QFormLayout(PanelObuv);
    fo->setContentsMargins(0, 0, 0, 0);
    cbProduction = list(PanelObuv, "cbProduction", {}, true);
    cbGender = list(PanelObuv, "cbGender", {}, true);
    edDS3 = edit(PanelObuv, "edDS3");
    edDS4 = edit(PanelObuv, "edDS4");
    fo->addRow(S("Доп. строка 1:"), cbGender);
    fo->addRow(S("Доп. строка 2: "), cbProduction);
    fo->addRow(S("Доп. строка 3: "), edDS3);
    fo->addRow(S("Доп. строка 4: "), edDS4);
    PanelObuv->hide();
    v->addStretch();
    extrasColumn->addWidget(cbOstatki);
    extrasColumn->addWidget(PanelObuv);
    extrasColumn->addStretch();
    // Runs last because it connects the controls created above; a control added to the tab has to
    // exist before this call.
    connectPrintTab();
}

QPushButton* TPrintTab::buildSymbolButton(QWidget* parent)
{
    SpeedButton5 = platform::make<QPushButton>(parent, "SpeedButton5");
    SpeedButton5->setText(S("Сохранить"));
    SpeedButton5->setToolTip(S("Сохранить DataMatrix, как рисунок"));
    QObject::connect(SpeedButton5, &QPushButton::clicked, mainForm(),
                     platform::guarded(this, &TPrintTab::SpeedButton5Click));
    return SpeedButton5;
}

void TPrintTab::SaveStickerIni()
{
    // The four extra lines are stored under the code of the current product group, so each group
    // keeps its own texts; the printer, the layout and the check boxes are common to all groups.
    // Both printing paths save before they print, while the PDF export does not.
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString g = Shoes::KodTG;
    AppSettings::write(ini, PrintSettings::Printer, cbPrint->currentText());
    AppSettings::write(ini, PrintSettings::TipLabel, QString::number(cbRazm->currentIndex()));
    AppSettings::writeGroup(ini, PrintSettings::Purpose, g, cbGender->currentText());
    AppSettings::writeGroup(ini, PrintSettings::Manufacture, g, cbProduction->currentText());
    AppSettings::writeGroup(ini, PrintSettings::Ds3, g, edDS3->text());
    AppSettings::writeGroup(ini, PrintSettings::Ds4, g, edDS4->text());
    AppSettings::writeBool(ini, PrintSettings::PrintCZ, cbCZ->isChecked());
    AppSettings::writeBool(ini, PrintSettings::PrintNom, cbNom->isChecked());
    AppSettings::writeBool(ini, PrintSettings::Preview, cbView->isChecked());
}

// ---------------------------------------------------------------------------
// Start-up reads

// The print settings of [Sticker], when the window is shown.
void TPrintTab::readPrintStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString tip = AppSettings::read(ini, PrintSettings::TipLabel);
    static const QStringList positions = {S("0"), S("1"), S("2"), S("3"), S("4"),
                                          S("5"), S("6"), S("7"), S("8")};
    // The stored text must be exactly one of the nine numbers. Anything else, such as "9", leaves
    // the list on its present row instead of asking for a row that does not exist.
    if (positions.contains(tip))
        cbRazm->setCurrentIndex(tip.toInt());
    // setCurrentIndex does not emit activated, so cbRazmChange does not run here and the EAN-13
    // panel has to be shown by hand for the layouts 5 and 6.
    if (tip == QLatin1String("5") || tip == QLatin1String("6"))
        pEAN13->show();
    cbCZ->setChecked(AppSettings::read(ini, PrintSettings::PrintCZ) != QLatin1String("0"));
    // Any text but "0" ticks the box. A setChecked that changes the state emits toggled, so
    // cbNomClick and cbViewClick bring the caption, the number field, the print range and the PDF
    // button in line with the values read here.
    cbNom->setChecked(AppSettings::read(ini, PrintSettings::PrintNom) != QLatin1String("0"));
    cbView->setChecked(AppSettings::read(ini, PrintSettings::Preview) != QLatin1String("0"));
    readStickerExtras(true);
    Shoes::PathMaket = AppSettings::read(ini, PrintSettings::PathMaket);
}

void TPrintTab::readStickerExtras(bool withDs)
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString g = Shoes::KodTG;
    cbProduction->setEditText(AppSettings::readGroup(ini, PrintSettings::Manufacture, g));
    cbGender->setEditText(AppSettings::readGroup(ini, PrintSettings::Purpose, g));
    if (withDs) {
        edDS3->setText(AppSettings::readGroup(ini, PrintSettings::Ds3, g));
        edDS4->setText(AppSettings::readGroup(ini, PrintSettings::Ds4, g));
        const bool extras = !cbProduction->currentText().isEmpty() || !cbGender->currentText().isEmpty();
        cbOstatki->setChecked(extras);
        // Called directly because setChecked emits toggled only when the state changes: a box that
        // already had the right state would otherwise leave the panel as it was.
        cbOstatkiClick();
    }
}

// The participant's EAN-13 settings (section of the INN, or "Codexan" without one).
void TPrintTab::readEanStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    // The participant's own section is named by the bare INN. A field of blanks counts as empty
    // and leads to the common section.
    const QString inn = INN_CZ->text().trimmed();
    const QString eanSection = inn.isEmpty() ? AppSettings::sectionOf(PrintSettings::EAN13) : inn;
    QString ean = AppSettings::read(ini, eanSection, PrintSettings::EAN13);
    // A participant whose section gives no series starts from the default of the key, so the field
    // is not left blank.
    if (ean.isEmpty())
        ean = AppSettings::defaultOf(PrintSettings::EAN13);
    edEan13->setText(ean);
    Shoes::PriznakEAN = AppSettings::readInt(ini, eanSection, PrintSettings::PriznakEAN);
    // The column number matters in mode 3 alone, so in the other modes Shoes::EanCol keeps the
    // value it had.
    if (Shoes::PriznakEAN == 3)
        Shoes::EanCol = AppSettings::readInt(ini, eanSection, PrintSettings::EAN_Col);
}

void TPrintTab::fillPrinters()
{
    // The system's default printer is selected first and the saved one second, so a saved printer
    // that is no longer installed leaves the default selected. findText gives -1 for a name that
    // is not in the list.
    cbPrint->clear();
    cbPrint->addItems(QPrinterInfo::availablePrinterNames());
    const int def = cbPrint->findText(QPrinterInfo::defaultPrinterName());
    if (def >= 0)
        cbPrint->setCurrentIndex(def);
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const int chosen = cbPrint->findText(AppSettings::read(ini, PrintSettings::Printer));
    if (chosen >= 0)
        cbPrint->setCurrentIndex(chosen);
}

// At each activation: user label templates replace the built-in layouts while the
// folder holds any.
void TPrintTab::readUserTemplates()
{
    const QDir dir(platform::homePath(S("Шаблоны")));
    const QStringList templates =
        dir.entryList({S("*.fr3")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    if (!templates.isEmpty()) {
        // From here on the rows of cbRazm are file captions and no longer layout numbers.
        // Shoes::UserMaket tells the printing methods to turn the caption into a file with
        // userTemplateFile and to use the user layout.
        cbRazm->clear();
        Shoes::UserMaket = true;
        for (const QString& f : templates)
            cbRazm->addItem(f.left(f.size() - 4));
        // Row 0 is the fallback for when the template used last is not in the folder any more.
        cbRazm->setCurrentIndex(0);
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QString path = AppSettings::read(ini, PrintSettings::StickerPath);
        // The stored path may hold either kind of separator, so the later of the two counts. For
        // "C:\Labels\Box.fr3" it is at 9, mid(10) gives "Box.fr3" and the chop of four characters
        // leaves "Box", the form in which the captions were added. Without a separator the -1
        // makes mid(0), the whole text.
        const int slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
        QString name = path.mid(slash + 1);
        name.chop(4);
        const int idx = cbRazm->findText(name, Qt::MatchExactly);
        if (idx >= 0)
            cbRazm->setCurrentIndex(idx);
    }
}

void TPrintTab::cbOstatkiClick()
{
    PanelObuv->setVisible(cbOstatki->isChecked());
}

// ---------------------------------------------------------------------------
// Reports

// A report reads its built-in layout when it is first used, not at start-up.
labels::LabelReport& TPrintTab::report(int i)
{
    // A slot is filled once and then kept, so a template loaded into a report stays there for
    // later jobs until another is loaded. The callbacks hold `this`: the reports must not outlive
    // the tab, which owns them.
    std::unique_ptr<labels::LabelReport>& slot = m_reports[size_t(i)];
    if (!slot) {
        // The kAgregat slot has no layout of its own and takes the user layout; passing its index
        // to loadLayout would go past the layouts that the other slots use.
        const int layout = i == kAgregat ? kUserPosition : i;
        labels::LabelTemplate t;
        LabelFields::loadLayout(Layout(layout), t);
        auto report =
            std::make_unique<labels::LabelReport>(QString::fromLatin1(kReportNames[i]), std::move(t));
        if (i != kAgregat) {
            // The inputs are gathered anew for each field and record, so a label shows the grid
            // and the controls as they are at the moment of the call. A change to either while a
            // preview is open can therefore reach the labels drawn after it.
            report->value = [this, layout](const QString& field, int record) {
                return LabelFields::fieldValue(field, labelInputs(layout, record));
            };
            report->prepareLabel = [this, layout](int record, labels::LabelOverrides& overrides) {
                LabelFields::prepareLabel(labelInputs(layout, record), overrides);
            };
        }
        // The small square layouts keep no print history.
        if (layout != int(Layout::Mark15x15) && layout != int(Layout::Mark20x20))
            report->onPrintReport = [this](labels::LabelReport& r) { frxReportMarkPrintReport(r); };
        // Both layouts with the running EAN-13 move the series on after a print or an
        // export that succeeded.
        if (layout == kUserPosition || layout == int(Layout::Mark58x40Ean13)) {
            // The same handler serves both events, and it may run more than once for a job:
            // commitEanSeries empties m_eanAfterJob at its first call, so the series moves on only
            // once.
            report->onAfterPrint = [this](labels::LabelReport& r) { frxReportMarkXAfterPrintReport(r); };
            report->onAfterExport = [this](labels::LabelReport& r) { frxReportMarkXAfterPrintReport(r); };
        }
        report->onPreview = [this](labels::LabelReport& r, QWidget& w) { frxReportMarkPreview(r, w); };
        report->onProgress = [this](int done, int total) {
            // The bar disappears when done reaches total. With a total of 120, events are pumped
            // at the counts 0, 50, 100 and 120, which keeps the cost of repainting low in long
            // jobs.
            ProgressBar1->setMaximum(total);
            ProgressBar1->setValue(done);
            ProgressBar1->setVisible(done < total);
            // Repaint now and then; the user's input waits until the job is done.
            if (done % 50 == 0 || done == total)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        report->pdfOptions.title = u"Этикетки из Textorian"_s;
        report->pdfOptions.creator = u"Textorian"_s;
        report->pdfOptions.author = u"Textorian"_s;
        report->pdfOptions.subject = u"Textorian Экспорт в PDF"_s;
        slot = std::move(report);
    }
    return *slot;
}

labels::LabelReport& TPrintTab::labelReport(int position)
{
    // QComboBox gives -1 when nothing is selected, which becomes layout 0; a row beyond the
    // layouts becomes 8. The slot kAgregat cannot be reached this way.
    return report(std::clamp(position, 0, kAgregat - 1));
}

QStringList TPrintTab::labelFieldNames()
{
    // The names offered in the designer. Their values come from LabelFields::fieldValue through
    // the report's value callback, so a name added here needs its value there too.
    return {u"GTIN"_s, u"KM"_s,   u"Pr3"_s, u"Nm"_s,   u"Vid"_s,   u"Prz"_s, u"Ds3"_s, u"Ds4"_s,
            u"INN"_s,  u"User"_s, u"Ost"_s, u"SSCC"_s, u"GTINW"_s, u"KMW"_s, u"KW"_s,  u"PX"_s};
}

LabelFields::LabelInputs TPrintTab::labelInputs(int layout, int record)
{
    LabelFields::LabelInputs in;
    in.layout = Layout(layout);
    // The number comes from the main grid in both modes, from the row of the record itself. That
    // is why N2Click sets firstRecord to the selected row although the label's other data lie in
    // row 0 of sgKodData.
    in.number = sgKod->Cells(0, record);
    // The one-label mode reads the label's code and its extra columns from the
    // one-label grid: a copy of the row, or an SSCC of the package tab.
    const bool one = Shoes::PrintSSCC;
    platform::StringGrid* rowGrid = one ? sgKodData : sgKod;
    const int dataRow = one ? 0 : record;
    in.code = rowGrid->Cells(1, dataRow);
    // A grid may have only the number and the code; a missing tail column gives an empty tail.
    in.tail = rowGrid->ColCount() > 2 ? rowGrid->Cells(2, dataRow) : QString();
    in.columnCount = rowGrid->ColCount();
    // A template may ask for a column that the loaded file does not have, so both indexes are
    // checked and such a cell reads as empty. The lambda holds the grid by pointer and must be
    // used while the grid exists.
    in.cell = [rowGrid, dataRow](int column) {
        return column < rowGrid->ColCount() && dataRow < rowGrid->RowCount() ? rowGrid->Cells(column, dataRow)
                                                                             : QString();
    };
    // Read from sgKodData in both modes. With several SSCC labels record 3 finds its SSCC in row
    // 3; in the one-label mode it is row 0.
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
    // In mode 2 each record has its own code of the series; in the other modes all labels get the
    // text of the field. eanOfRecord relies on the start taken by startEanSeries, which must run
    // before the labels are drawn.
    in.ean13 = in.eanMode == 2 ? eanOfRecord(record) : edEan13->text();
    if (Shoes::EanCol >= 0 && Shoes::EanCol < sgKod->ColCount())
        in.eanColumnCell = sgKod->Cells(Shoes::EanCol, record);
    return in;
}

// The running EAN-13 series: edEan13 shows the next code not yet on any label. The
// first label of a job takes it, every further label the next code. The codes are
// worked out per record, so a label drawn again (preview, a second print) keeps its
// code. Only a print or export that succeeded uses the codes up: then edEan13 moves
// on past the job's last label and the next code is stored (commitEanSeries); a
// preview closed without printing, or a failed export, leaves the series as it was.
bool TPrintTab::startEanSeries(int layout, int firstRecord, int count)
{
    // The start is copied from the field before anything else, and the result of an earlier job is
    // dropped. A job without a series then leaves m_eanAfterJob empty, and commitEanSeries does
    // nothing after it.
    m_eanStart = edEan13->text();
    m_eanFirst = firstRecord;
    m_eanOffset = 0;
    m_eanAfterJob.clear();
    const bool ean = layout == int(Layout::Mark58x40Ean13) || layout == kUserPosition;
    if (!ean || Shoes::PriznakEAN != 2 || count <= 0)
        return true;
    // The series runs only when the template has an object BarCode1 to print it. The template must
    // therefore be loaded into the report before this call, or the answer would be about the
    // previous one.
    const labels::LabelReport& report = labelReport(layout);
    if (!report.labelTemplate().find(u"BarCode1"_s))
        return true;
    // Working out the code after the last label proves that the whole series can be calculated
    // before anything is printed. For 3 labels from record 10, `last` is 12, its code lies two
    // steps after the start, and `next` is the third step, the first code that no label of the job
    // carries.
    const int last = firstRecord + count - 1;
    const QString code = eanOfRecord(last);
    const QString next = code.isEmpty() ? QString() : LabelFields::nextEan13(code);
    if (next.isEmpty()) {
        // The message shows the field without its last character, the check digit of an EAN-13. On
        // false the callers stop before the preview, the print or the export.
        platform::showException(
            QStringLiteral("\"%1\" не является целым числом").arg(m_eanStart.left(m_eanStart.size() - 1)));
        return false;
    }
    m_eanAfterJob = next;
    m_eanLastRecord = last;
    return true;
}

void TPrintTab::commitEanSeries()
{
    // Empty when the job has no series or when its codes were committed already.
    if (m_eanAfterJob.isEmpty())
        return;
    // Taking the value and clearing it in one step makes the commit happen once per job, however
    // often the preview prints or exports the same labels.
    const QString next = std::exchange(m_eanAfterJob, QString());
    edEan13->setText(next);
    Shoes::EanNext = m_eanLastRecord;
    // The field moves on in any case, so that the next job does not repeat codes; the settings
    // file gets the new start only while printing of the EAN-13 is ticked.
    if (!cbEAN13->isChecked())
        return;
    const QString inn = INN_CZ->text();
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, inn.isEmpty() ? AppSettings::sectionOf(PrintSettings::EAN13) : inn,
                       PrintSettings::EAN13, next);
}

QString TPrintTab::eanOfRecord(int record) const
{
    // The code depends on the record alone and not on the order of calls, which lets pages be
    // drawn in any order and more than once. With a job that starts at record 10, record 12 is two
    // steps on. Zero steps returns the start as typed, without calculating anything. The qint64
    // keeps the sum from overflowing an int.
    const qint64 steps = qint64(record) - m_eanFirst + m_eanOffset;
    return steps == 0 ? m_eanStart : LabelFields::nextEan13(m_eanStart, nullptr, steps);
}

void TPrintTab::setWholeGridData()
{
    // Undoes the one-label mode that N2Click leaves switched on. All reports get the range, not
    // only the selected one, because the callers choose the layout after this; the loop also
    // creates any report that has not been used yet. It must run after rows have been added or
    // removed and before recordCount is read.
    Shoes::PrintSSCC = false;
    for (int i = 0; i < int(m_reports.size()); ++i) {
        report(i).firstRecord = 0;
        report(i).recordCount = sgKod->RowCount();
    }
}

// Step shared by print, export: the layout position, with a template of the folder
// "Шаблоны" standing for the user template.
int TPrintTab::choosePrintLayout()
{
    // With user templates the row of the list is only the place of a file among the captions, so
    // the row number is replaced by kUserPosition. StickerPath is saved for readUserTemplates,
    // which selects the same caption at the next activation.
    int position = cbRazm->currentIndex();
    if (Shoes::UserMaket) {
        Shoes::PathMaket = userTemplateFile(cbRazm->currentText());
        MyIniFiles::TIniFile ini(platform::settingsFile());
        AppSettings::write(ini, PrintSettings::StickerPath, Shoes::PathMaket);
        AppSettings::write(ini, PrintSettings::PathDir, folderOf(Shoes::PathMaket));
        position = kUserPosition;
    }
    return position;
}

// ---------------------------------------------------------------------------
// Controls of the tab

void TPrintTab::connectPrintTab()
{
    m_dataMatrix = std::make_unique<labels::DataMatrixEncoder>();
    QWidget* form = mainForm();
    // A grid that is never shown: it holds the copied row for a single label, or the SSCCs, for
    // labelInputs to read.
    sgKodData = platform::make<platform::StringGrid>(form, "sgKodData");
    sgKodData->hide();

    // All handlers of the tab go through platform::guarded, with the main form as the context of
    // the connection: Qt drops the connections when the form is destroyed.
    auto on = [this, form](auto* sender, auto signal, void (TPrintTab::*handler)()) {
        QObject::connect(sender, signal, form, platform::guarded(this, handler));
    };
    on(sbPrintCsv, &QPushButton::clicked, &TPrintTab::sbPrintCsvClick);
    on(sbPrintPdf, &QPushButton::clicked, &TPrintTab::sbPrintPdfClick);
    on(sbEdTiket, &QPushButton::clicked, &TPrintTab::sbEdTiketClick);
    // activated is emitted for a choice by the user and not by setCurrentIndex, so filling the
    // list from settings or from the template folder does not run the handler. Code that sets the
    // row itself has to adjust the EAN-13 panel.
    on(cbRazm, qOverload<int>(&QComboBox::activated), &TPrintTab::cbRazmChange);
    // clicked does not follow setChecked, so code that ticks this box must call cbEAN13Click
    // afterwards. The toggled boxes below need no such call when their state changes.
    on(cbEAN13, &QCheckBox::clicked, &TPrintTab::cbEAN13Click);
    on(sbEANParam, &QPushButton::clicked, &TPrintTab::sbEANParamClick);
    on(cbView, &QCheckBox::toggled, &TPrintTab::cbViewClick);
    on(cbNom, &QCheckBox::toggled, &TPrintTab::cbNomClick);
    on(edFirstNMB, &QLineEdit::editingFinished, &TPrintTab::edFirstNMBExit);
    on(cbOstatki, &QCheckBox::toggled, &TPrintTab::cbOstatkiClick);
    for (QLineEdit* e : {edN, edK, edFirstNMB})
        platform::filterTypedKeys(e, platform::isDigitOrBackspace);
}

void TPrintTab::cbRazmChange()
{
    const int position = cbRazm->currentIndex();
    pEAN13->setVisible(position == int(Layout::Mark58x40Ean13) || position == kUserPosition);
    // The layout made for the EAN-13 ticks the box at once; the user layout only shows the panel
    // and leaves the choice alone.
    if (position == int(Layout::Mark58x40Ean13)) {
        cbEAN13->setChecked(true);
        cbEAN13Click();
    }
}

void TPrintTab::cbEAN13Click()
{
    const bool on = cbEAN13->isChecked();
    edEan13->setVisible(on);
    sbEANParam->setVisible(on);
}

void TPrintTab::sbEANParamClick()
{
    EANForm->ShowModal();
}

void TPrintTab::buildGtinOpeners(QMenu* menu, QAction* sbFullTovar)
{
    GTIN1 = menu->addAction(u"Расширенное описание GTIN"_s);
    GTIN1->setObjectName(u"GTIN1"_s);
    QWidget* form = mainForm();
    QObject::connect(GTIN1, &QAction::triggered, form, platform::guarded(this, &TPrintTab::GTIN1Click));
    QObject::connect(sbFullTovar, &QAction::triggered, form,
                     platform::guarded(this, &TPrintTab::sbFullTovarClick));
}

void TPrintTab::GTIN1Click()
{
    Gtin_Frm->ShowModal();
}

void TPrintTab::sbFullTovarClick()
{
    // Does nothing while the program is busy; the menu item GTIN1 opens the same form without this
    // check.
    if (!platform::isBusy())
        GTIN1Click();
}

void TPrintTab::cbViewClick()
{
    // The range, the printer and the PDF button are hidden in preview mode because sbPrintCsvClick
    // does not read the range and the printer there, but lets the report show its own print
    // dialog.
    const bool preview = cbView->isChecked();
    Panel24->setVisible(!preview);
    sbPrintPdf->setVisible(!preview);
}

void TPrintTab::cbNomClick()
{
    const bool on = cbNom->isChecked();
    edFirstNMB->setVisible(on);
    cbNom->setText(on ? u"Нумеровать этикетки начиная с №"_s : u"Печатать номер этикетки"_s);
}

void TPrintTab::edFirstNMBExit()
{
    if (edFirstNMB->text().isEmpty())
        edFirstNMB->setText(u"1"_s);
    // An empty table still has one row, with an empty code; there is nothing to number in it.
    if (sgKod->RowCount() <= 1 && sgKod->Cells(1, 0).isEmpty())
        return;
    bool ok = false;
    // A text that is no number, or one too large for an int, numbers the rows from 1. With 5 in
    // the field the first three rows become 5, 6 and 7.
    int number = edFirstNMB->text().toInt(&ok);
    if (!ok)
        number = 1;
    sgKod->beginUpdate();
    for (int row = 0; row < sgKod->RowCount(); ++row)
        sgKod->setCells(0, row, QString::number(number + row));
    sgKod->endUpdate();
    AutoSizeGridColumn(sgKod, 0);
    // Column 0 of sgKodZ must be as wide as the one just resized, or the two grids would no longer
    // line up.
    sgKodZ->setColWidths(0, sgKod->ColWidths(0));
}

// ---------------------------------------------------------------------------
// Print check

bool TPrintTab::CheckBeforePrint()
{
    // labelInputs passes this box on as tailCut, so it is cleared before any label is drawn. The
    // method returns true only when printing may go on; a false has already been explained to the
    // user or follows from the user's own answer.
    cbTail->setChecked(false);

    const int rows = sgKod->RowCount();
    // Up to 6000 rows pass without a question although the texts recommend 5000: a table of 5500
    // codes goes straight to the checks below.
    if (rows > 6000) {
        auto tidyUp = [this] {
            // When no code is left in the table, the status bar must not go on naming a file.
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
        // A name in this panel means that the codes come from a file, which can be split into
        // parts. Codes without a file can only be reduced by deleting rows.
        if (!sBarPanel1->text().isEmpty()) {
            const platform::ModalResult answer =
                ask(u"ВНИМАНИЕ!!!\r\nВы выбрали файл с "_s + QString::number(rows) + u" кодами маркировки"_s +
                    u"\r\n"_s + u"Рекомендуется распечатывать не более 5000 кодов."_s + u"\r\n"_s +
                    u"Разделить исходный файл на насколько частей?"_s);
            // Yes ends the print even when the split gave nothing, because the table is no longer
            // sure to hold the codes that the user set out to print. Of 0 or 1 parts no success is
            // reported.
            if (answer == platform::ModalResult::Yes) {
                const int parts = splitCodeFile();
                if (parts != 0 && parts != 1)
                    platform::prompt().showMessage(u"Файл успешно разделен на "_s + QString::number(parts) +
                                                   u" частей"_s);
                tidyUp();
                return false;
            }
            // Only an explicit No goes on with the large table; Cancel and any other way of
            // leaving the dialog stop the print.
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
                // The range proposed for deletion starts after the recommended 5000, so accepting
                // it keeps rows 1 to 5000. askRowRange changes both ends, counted from 1.
                int first = 5001;
                int last = rows;
                if (!askRowRange(first, last))
                    return false;
                if (first <= 1 && last >= rows) {
                    btnClearClick();
                    INN_CZ->setFocus();
                } else {
                    // The rows are counted from 1 in the dialog and from 0 in the grid: deleting
                    // 5001 to 7000 becomes deleteRows(5000, 2000). The print stops afterwards, and
                    // the user starts it again with the smaller table.
                    sgKod->deleteRows(first - 1, last - first + 1);
                    refreshCommandState();
                    return false;
                }
            } else if (answer != platform::ModalResult::No) {
                return false;
            }
        }
    }

    if (CodeGridKind::current().packagePrintList)
        return CheckAgregatPrint();

    const QChar gs(29);
    const bool radio = Shoes::KodTG == u"radio"_s;
    const bool ok = markPrintFaults(
        [this, gs, radio](int row) -> QString {
            const QString code = sgKod->Cells(1, row).trimmed();
            // Codes of these two lengths are printed without a tail, so they skip the checks
            // below.
            if (code.size() == 18 || code.size() == 20) {
                if (sgKod->ColCount() >= 5 && sgKod->Cells(5, row).trimmed() == u"КМ/КИ не найден"_s)
                    sgKod->setCells(5, row, QString());
                return {};
            }
            // The empty tail must be caught before at(0), which may not be called on an empty
            // string.
            const QString tail = sgKod->Cells(2, row);
            if (tail.isEmpty())
                return u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s;
            if (tail.at(0) != gs)
                return u"ОТСУТСТВУЕТ РАЗДЕЛИТЕЛЬ GS"_s;
            // The length includes the separator at the front, so 54 stands for GS and 53
            // characters. For the group "radio" the length 98 is not enough by itself: a tail that
            // is neither 7 nor 54 long must contain GS followed by "3".
            const qsizetype n = tail.size();
            const bool fits = radio ? (n == 7 || n == 54 || tail.contains(QString(gs) + u"3"_s))
                                    : (n == 54 || n == 98 || n == 7);
            return fits ? QString() : u"ОШИБКА ДЛИНЫ КОДА"_s;
        },
        true);
    // A table that passed the check starts the count afresh; commitEanSeries sets it to the last
    // record that received a code.
    if (ok)
        Shoes::EanNext = 0;
    return ok;
}

bool TPrintTab::CheckAgregatPrint()
{
    // Asks only above 25000 rows, and anything but OK stops the print.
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
            // A package list mixes kinds of codes, so a missing tail is a fault only for a marking
            // code: "01" and 14 digits fill the characters 0 to 15, which puts the "21" before the
            // serial number at 16. For other codes an empty tail is accepted. A tail that is
            // present must begin with GS, while its length is not checked here.
            const QString tail = sgKod->Cells(2, row);
            if (tail.trimmed().isEmpty() && (code.size() == 24 || code.size() == 31 || code.size() == 38) &&
                code.startsWith(u"010"_s) && code.mid(16, 2) == u"21"_s)
                return u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s;
            return !tail.isEmpty() && tail.at(0) != gs ? u"ОШИБКА GS"_s : QString();
        },
        false);
}

// Gives the grid its mark column 3 (hidden when new), marks every row by `markOf`,
// and refuses with the list of faulty rows when there are any.
bool TPrintTab::markPrintFaults(const std::function<QString(int row)>& markOf, bool repaint)
{
    if (sgKod->ColCount() < 4) {
        sgKod->setColCount(4);
        sgKod->setColWidths(3, -1);
    }
    QString faults;
    int count = 0;
    sgKod->beginUpdate();
    for (int row = 0; row < sgKod->RowCount(); ++row) {
        // The old mark is cleared before markOf looks at the row, so a row corrected since the
        // last attempt loses its mark.
        sgKod->setCells(3, row, QString());
        const QString mark = markOf(row);
        if (mark.isEmpty())
            continue;
        sgKod->setCells(3, row, mark);
        // Rows are reported from 1, as the user counts them, and not by the number in column 0,
        // which may start elsewhere.
        faults += QString::number(row + 1) + u", "_s;
        ++count;
    }
    sgKod->endUpdate();
    CorrektColumn();
    if (repaint) {
        // The message below waits for the user, so the grid is painted first: the text refers to
        // the faulty codes marked in the table.
        sgKod->viewport()->update();
        platform::pumpEvents();
    }
    if (faults.isEmpty())
        return true;
    // Faults in rows 1 to 14 make a list of 47 characters, which is shown whole. Row 15 brings it
    // to 51, so the first 49 characters are shown with the total of 15. The cut may fall inside a
    // number.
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

void TPrintTab::sbPrintCsvClick()
{
    if (!CheckBeforePrint())
        return;
    const bool progressInline = AppSettings::readBool(AppSettings::Progress);
    // The setting is read at each print, so a change takes effect without a restart. The loop
    // leaves out the kAgregat slot, which this method does not print.
    for (int i = 0; i < kAgregat; ++i)
        report(i).separateProgressWindow = !progressInline;
    SaveStickerIni();
    // labelInputs prints the number found in column 0. When the first row does not agree with the
    // field, as after the grid was refilled, the rows are numbered now.
    if (sgKod->Cells(0, 0) != edFirstNMB->text())
        edFirstNMBExit();
    setWholeGridData();

    const int position = choosePrintLayout();
    labels::LabelReport& report = labelReport(position);
    // Taken after setWholeGridData, which put the row count into all reports; the layout could not
    // be chosen earlier, as CheckBeforePrint may have changed the table.
    const int count = report.recordCount;

    if (cbView->isChecked()) {
        report.showPrintDialog = true;
        // The template goes first and the series second: startEanSeries looks for BarCode1 in the
        // template that is loaded. A refused template or a cancelled file dialog leaves the series
        // alone.
        if (position == kUserPosition && !loadPreviewTemplate(report))
            return;
        if (!startEanSeries(position, 0, count))
            return;
        // completeBaseName takes off the ".pdf" that pdfProposedName added: "codes" becomes
        // "codes.pdf" and "codes" again, while dots inside the name stay.
        report.exportName =
            QFileInfo(pdfProposedName(m_pdfFileName, cbRazm->currentText())).completeBaseName();
        report.showReport(mainForm());
        if (position == kUserPosition) {
            MyIniFiles::TIniFile ini(platform::settingsFile());
            // Saved after the preview, because loadPreviewTemplate may have let the user pick
            // another file.
            AppSettings::write(ini, PrintSettings::PathMaket, Shoes::PathMaket);
            AppSettings::write(ini, PrintSettings::PathDIR, folderOf(Shoes::PathMaket));
        }
        return;
    }

    report.printerName = cbPrint->currentText();
    report.copies = 1;
    // The range counts printed pages and not labels: "1-2" on a sheet layout with 36 labels covers
    // up to 72 of them.
    report.pageNumbers = edN->text() + u"-"_s + edK->text();
    report.showPrintDialog = false;
    if (position == kUserPosition && !loadPrintTemplate(report))
        return;
    if (!startEanSeries(position, 0, count))
        return;
    report.prepare();
    QString error;
    // A print that returns false without an error text ends without a message. The EAN-13 series
    // is moved on by the report's onAfterPrint and not here, so a failed print uses up no codes.
    if (!report.print(&error) && !error.isEmpty())
        platform::prompt().showMessage(error);
}

void TPrintTab::N2Click()
{
    // The label carries the tail.
    cbTail->setChecked(false);
    // One label is checked by lengths alone: a code of 18 or 20 characters, or a tail of 54, 98 or
    // 7. The rest of the table is not looked at, so faults in other rows do not stop this label.
    const int row = sgKod->Row();
    const qsizetype code = sgKod->Cells(1, row).trimmed().size();
    const qsizetype tail = sgKod->Cells(2, row).size();
    if (code != 18 && code != 20 && tail != 54 && tail != 98 && tail != 7) {
        Shoes::MessageDlgCenter(u"  ОШИБКА !  ПЕЧАТЬ  ЭТИКЕТКИ  НЕ  ВОЗМОЖНА !\r\n\r\n"_s
                                u"Длина кода не соответствует стандартам GS1 Data Matrix\r\n"_s
                                u"Попробуйте  распечатать  другую  этикетку  из таблицы"_s,
                                platform::MsgType::Error, platform::Button::OK);
        return;
    }

    // The extra columns of the label come from a copy of the row; the code, its tail
    // and its number from the row itself, the one record of the job.
    Shoes::PrintSSCC = true;
    SaveStickerIni();
    // The width is set before the copy so that all columns of the row have a place. The row lands
    // in row 0, where labelInputs looks in the one-label mode.
    sgKodData->setColCount(sgKod->ColCount());
    sgKodData->setRows(0, sgKod->Rows(row));
    for (int i = 0; i < int(m_reports.size()); ++i) {
        // The job is one record that begins at the selected row, which gives the label its right
        // number and the history its right code. The range stays in all reports until
        // setWholeGridData sets them back.
        report(i).firstRecord = row;
        report(i).recordCount = 1;
    }

    // The same choice as in choosePrintLayout, but without storing the template path in the
    // settings.
    int position = cbRazm->currentIndex();
    if (Shoes::UserMaket) {
        Shoes::PathMaket = userTemplateFile(cbRazm->currentText());
        position = kUserPosition;
    }
    labels::LabelReport& report = labelReport(position);

    if (cbView->isChecked()) {
        report.showPrintDialog = true;
        if (position == kUserPosition && !loadPreviewTemplate(report))
            return;
        // With the selected row as first record the label is zero steps from the start and takes
        // the code shown in the field, whatever its place in the table.
        if (!startEanSeries(position, row, 1))
            return;
        report.exportName =
            QFileInfo(pdfProposedName(m_pdfFileName, cbRazm->currentText())).completeBaseName();
        report.showReport(mainForm());
        return;
    }

    report.printerName = cbPrint->currentText();
    report.copies = 1;
    report.pageNumbers = u"1"_s;
    report.showPrintDialog = false;
    if (position == kUserPosition && !loadPrintTemplate(report))
        return;
    if (!startEanSeries(position, row, 1))
        return;
    report.prepare();
    QString error;
    if (!report.print(&error) && !error.isEmpty())
        platform::prompt().showMessage(error);
}

void TPrintTab::showSsccLabel(const QString& templateFile, const QString& sscc)
{
    Shoes::PrintSSCC = true;
    // Mode 4 holds for this label only; the participant's mode is kept aside and put back after
    // the report has been shown or has failed to load. A return added in between would leave both
    // shared values changed.
    const int eanMode = std::exchange(Shoes::PriznakEAN, 4);
    sgKodData->clear();
    sgKodData->setColCount(3);
    sgKodData->setRowCount(1);
    // The code goes into column 1 of row 0, the cell that labelInputs reads for both `code` and
    // `ssccCell` in the one-label mode.
    sgKodData->setCells(1, 0, sscc);
    labels::LabelReport& report = labelReport(kUserPosition);
    // The record gives only the label number here and must be a valid row, so a grid without a
    // selection counts as row 0.
    report.firstRecord = std::max(0, sgKod->Row());
    report.recordCount = 1;
    report.showPrintDialog = true;
    QString error;
    if (report.loadFromFile(templateFile, &error))
        report.showReport(mainForm());
    else
        platform::showException(error);
    Shoes::PriznakEAN = eanMode;
    Shoes::PrintSSCC = false;
}

void TPrintTab::showSsccLabels(const QString& templateFile, const QStringList& ssccs)
{
    labels::LabelReport& report = labelReport(kUserPosition);
    QString error;
    // The template is loaded before any shared value is changed, so this early return has nothing
    // to put back.
    if (!report.loadFromFile(templateFile, &error)) {
        platform::prompt().showMessage(
            u"Не удалось открыть макет SSCC-этикетки. Попробуйте его отредактировать"_s);
        return;
    }
    // With several labels record r must read row r of sgKodData; the one-label mode would give all
    // of them the SSCC of row 0.
    Shoes::PrintSSCC = false;
    const int eanMode = std::exchange(Shoes::PriznakEAN, 4);
    sgKodData->clear();
    sgKodData->setColCount(3);
    sgKodData->setRowCount(int(ssccs.size()));
    for (int r = 0; r < ssccs.size(); ++r)
        sgKodData->setCells(1, r, ssccs[r]);
    report.firstRecord = 0;
    report.recordCount = int(ssccs.size());
    report.showPrintDialog = true;
    report.showReport(mainForm());
    Shoes::PriznakEAN = eanMode;
}

void TPrintTab::addProducers(const QStringList& names)
{
    // An item added to an empty box would become its text: the shown text is put back.
    const QString shown = cbProduction->currentText();
    // The text is changed and restored without telling the listeners. Names are compared with
    // case, so "Alfa" and "ALFA" both stay in the list, while an exact repeat or an empty name is
    // left out.
    const QSignalBlocker quiet(cbProduction);
    for (const QString& name : names)
        if (!name.isEmpty() &&
            cbProduction->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            cbProduction->addItem(name);
    cbProduction->setEditText(shown);
}

void TPrintTab::setFirstLabelNumber(const QString& number)
{
    // setText does not emit editingFinished, so the grid keeps its numbers for now; printing or
    // exporting the table compares the first row with this field and renumbers it.
    edFirstNMB->setText(number);
}

bool TPrintTab::loadPreviewTemplate(labels::LabelReport& report)
{
    // The preview may ask for a file when the remembered one is gone, which loadPrintTemplate does
    // not do. False means that the file was refused or the dialog cancelled, and the caller stops.
    if (QFileInfo::exists(Shoes::PathMaket)) {
        QString error;
        if (!report.loadFromFile(Shoes::PathMaket, &error)) {
            platform::showException(error);
            return false;
        }
        return true;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString chosen = platform::prompt().openFile(kTemplateCaption, kTemplateFilter,
                                                       AppSettings::read(ini, PrintSettings::PathDIR));
    if (chosen.isEmpty())
        return false;
    Shoes::PathMaket = chosen;
    // A picked file that cannot be read leaves the report as it was.
    report.loadFromFile(chosen);
    return true;
}

bool TPrintTab::loadPrintTemplate(labels::LabelReport& report)
{
    // A missing file is no failure here: the report prints with the layout it already holds, the
    // built-in one or the template loaded last.
    if (!QFileInfo::exists(Shoes::PathMaket))
        return true;
    QString error;
    if (report.loadFromFile(Shoes::PathMaket, &error))
        return true;
    platform::showException(error);
    return false;
}

TPrintTab::TemplatePdf TPrintTab::exportTemplatePdf(const QString& templateFile, const QString& pdf,
                                                    QString* error)
{
    // Works without dialogs: the reason of a failure goes into `error`, and the result tells a
    // template that could not be read from a PDF that could not be written. The caller is
    // responsible for checking the codes first.
    labels::LabelReport& report = labelReport(kUserPosition);
    if (!report.loadFromFile(templateFile, error))
        return TemplatePdf::NotLoaded;
    setWholeGridData();
    report.showProgress = false;
    report.copies = 1;
    // An empty range stands for all pages and removes one left by an earlier print with this
    // report.
    report.pageNumbers.clear();
    report.prepare();
    return report.exportPdf(pdf, report.pdfOptions, error) ? TemplatePdf::Written : TemplatePdf::Failed;
}

void TPrintTab::sbPrintPdfClick()
{
    if (!CheckBeforePrint())
        return;
    if (sgKod->Cells(0, 0) != edFirstNMB->text())
        edFirstNMBExit();
    setWholeGridData();

    // Only the last extension goes: "codes.v2.csv" gives "codes.v2". The name is kept in a member
    // because the preview proposes it for its own export too.
    if (!sBarPanel1->text().isEmpty())
        m_pdfFileName = QFileInfo(sBarPanel1->text()).completeBaseName();

    const int position = choosePrintLayout();
    labels::LabelReport& report = labelReport(position);
    if (position == kUserPosition) {
        // Printing falls back to the layout already loaded, but the export stops when the template
        // file is missing.
        if (!QFileInfo::exists(Shoes::PathMaket)) {
            platform::prompt().showMessage(u"Не найден макет для печати этикетки"_s);
            return;
        }
        QString error;
        if (!report.loadFromFile(Shoes::PathMaket, &error)) {
            platform::showException(error);
            return;
        }
    }
    report.showProgress = true;
    report.copies = 1;
    report.pageNumbers = edN->text() + u"-"_s + edK->text();

    QString file = platform::prompt().saveFile(u"Экспорт в PDF"_s, u"Файлы PDF (*.pdf)|*.pdf"_s, QString(),
                                               pdfProposedName(m_pdfFileName, cbRazm->currentText()));
    if (file.isEmpty())
        return;
    // The dialog asked about the name typed, not about the one with the extension.
    const QString typed = file;
    file = platform::withExtension(typed, u".pdf"_s);
    if (file != typed && QFileInfo::exists(file) &&
        platform::prompt().messageDlg(
            u"Файл "_s + QDir::toNativeSeparators(file) + u" уже существует.\r\nЗаменить его?"_s,
            platform::MsgType::Confirmation,
            platform::Button::Yes | platform::Button::No) != platform::ModalResult::Yes)
        return;

    // Comes after all questions, so a cancelled dialog ends the method before the series is
    // touched, and before prepare, as the labels need the start of the series.
    if (!startEanSeries(position, 0, report.recordCount))
        return;
    report.prepare();
    QString error;
    bool written = false;
    {
        // The block ends the hourglass before a message box can open.
        platform::ScopedHourglass hourglass;
        written = report.exportPdf(file, report.pdfOptions, &error);
    }
    if (!written) {
        platform::prompt().showMessage(labels::pdfNotSavedText(error));
        return;
    }
    // Reached only after the file was written. If the report's onAfterExport has already moved the
    // series on, this call finds nothing to commit.
    commitEanSeries();
    // Without a program for PDF files nothing would show that the export worked.
    if (!platform::openDocument(file))
        platform::prompt().messageDlg(u"Файл сохранен: "_s + QDir::toNativeSeparators(file),
                                      platform::MsgType::Information, platform::Button::OK);
}

void TPrintTab::sbEdTiketClick()
{
    labels::LabelReport& user = labelReport(kUserPosition);
    if (Shoes::UserMaket) {
        Shoes::PathMaket = userTemplateFile(cbRazm->currentText());
        user.loadFromFile(Shoes::PathMaket);
        user.designReport(mainForm(), labelFieldNames());
        return;
    }
    const int position = cbRazm->currentIndex();
    // A built-in layout is designed in its own report; only the user layout needs a file to be
    // picked first.
    if (position != kUserPosition) {
        labelReport(position).designReport(mainForm(), labelFieldNames());
        return;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    QString folder = AppSettings::read(ini, PrintSettings::PathDIR);
    // A folder on a server that does not answer would hold the dialog up.
    if (folder.size() > 2 && folder.startsWith(u"\\\\"_s)) {
        // For "\\server\share\labels" mid(2) drops the two leading backslashes and section takes
        // the part up to the next one, "server". The host is asked before QDir::exists below,
        // since that call itself would wait for a server that does not answer.
        const QString server = folder.mid(2).section(QLatin1Char('\\'), 0, 0);
        if (!Shoes::HostReachable(server, 500))
            folder.clear();
    }
    // A folder that was deleted or renamed is not passed to the dialog.
    if (!folder.isEmpty() && !QDir(folder).exists())
        folder.clear();
    const QString chosen = platform::prompt().openFile(kTemplateCaption, kTemplateFilter, folder);
    if (chosen.isEmpty())
        return;
    Shoes::PathMaket = chosen;
    AppSettings::write(ini, PrintSettings::PathMaket, chosen);
    AppSettings::write(ini, PrintSettings::PathDIR, folderOf(chosen));
    user.loadFromFile(chosen);
    user.designReport(mainForm(), labelFieldNames());
}

// ---------------------------------------------------------------------------
// Report events

void TPrintTab::frxReportMarkPreview(labels::LabelReport&, QWidget& preview)
{
    preview.setGeometry(mainForm()->geometry());
}

// The print history: one section per print, named by its date and time (made
// unique when two prints fall in the same second), listing the codes that went
// to the printer.
void TPrintTab::frxReportMarkPrintReport(labels::LabelReport& report)
{
    // The history is kept only when all three hold: AdminPass is set, a log path is set, and the
    // folder of the log exists. The folder is not created here.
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
    // Without prepared pages the entry is still written, but lists no codes.
    if (const labels::LabelRenderer* prepared = report.prepared()) {
        const int perPage = prepared->layout().labelsPerPage();
        const labels::LabelPageList pages =
            labels::LabelReport::parsePageNumbers(report.pageNumbers, prepared->pageCount());
        // Pages count from 1 and labels from 0: with 36 labels on a page and 50 in all, page 2
        // covers the labels 36 to 49, as the minimum stops at the last label and not at the end of
        // the sheet.
        for (int page : pages)
            for (int label = (page - 1) * perPage; label < std::min(prepared->labelCount(), page * perPage);
                 ++label) {
                // For a single label from row 7 the label 0 is record 7 and is listed as number 8.
                // The number is the row in the table, not the one printed on the label.
                const int record = report.firstRecord + label;
                codes += u"(№"_s + QString::number(record + 1).leftJustified(5, QLatin1Char(' ')) + u") "_s +
                         sgKod->Cells(1, record) + eol;
            }
    }
    // The list is repeated once per copy, so the entry holds as many lines as labels were sent; a
    // copy count of 0 still lists the codes once.
    for (int copy = 0; copy < std::max(1, report.copies); ++copy)
        text += codes;

    const QString stamp = QDateTime::currentDateTime().toString(Shoes::FS.dateTimeFormat());
    // The history never holds a print up: a log that cannot be written is left.
    PrintHistory::appendEntry(Shoes::PathLog, stamp, u"Info="_s + text);
}

void TPrintTab::frxReportMarkXAfterPrintReport(labels::LabelReport&)
{
    // The labels went to the printer: their EAN-13 codes are used up.
    commitEanSeries();
}

// ---------------------------------------------------------------------------
// Symbol picture

void TPrintTab::DrawDataMatrix(const QByteArray& payload)
{
    // The old picture and symbol go before the new one is encoded. After a failure the picture
    // stays empty, and the save button cannot store the symbol of the previous code.
    imgBarcode->clear();
    m_symbol.reset();
    auto symbol = m_dataMatrix->encode(payload);
    if (symbol->isNull()) {
        platform::prompt().showMessage(symbol->error.isEmpty() ? u"Не удалось построить символ DataMatrix"_s
                                                               : symbol->error);
        return;
    }
    // Kept so that SpeedButton5Click saves from the symbol itself and not from the picture scaled
    // to the label's width.
    m_symbol = symbol;
    imgBarcode->setPixmap(QPixmap::fromImage(labels::dataMatrixImage(*symbol, imgBarcode->width() - 20)));
}

void TPrintTab::SpeedButton5Click()
{
    if (platform::isBusy())
        return;
    const QString name = platform::prompt().saveFile(u"Сохранить Data Matrix как рисунок"_s,
                                                     u"Картинка в формате bmp (*.bmp)|*.bmp"_s);
    if (name.isEmpty())
        return;
    // With no symbol drawn an empty one is passed on, so that case takes the same error path as a
    // file that cannot be written: an empty result means failure, and `error` holds the reason.
    const labels::VectorSymbol empty;
    QString error;
    if (labels::saveDataMatrixBitmap(m_symbol ? *m_symbol : empty, name, &error).isEmpty())
        platform::showException(error);
}
