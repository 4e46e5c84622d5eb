/*
 * Turns a folder of code files into product-named copies and, unless only renaming is asked for,
 * one label PDF for each. Three steps collect the folder, the GTIN workbook and the label
 * template; each has a panel that is green when its choice is usable and red when not. The
 * workbook's rows wait in the hidden grid sgFast until spb4Click matches them with the files and
 * lets FastPdf rename these. It then loads each copy into the main window's code grid and has the
 * print tab export it. This runs in the window's own thread, with events pumped between files.
 */
#include "printing/FastPdfForm.h"

#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "platform/Xlsx.h"
#include "printing/FastPdf.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFastPdfForm* FastPdfForm = nullptr;

namespace {

QString markSection()
{
    // Built at each call, so the remembered paths follow the current value of Shoes::KodTG and
    // each section keeps its own set.
    return PrintSettings::markSection(Shoes::KodTG);
}

QString readMark(const AppSettings::Key& key)
{
    return AppSettings::read(markSection(), key);
}

void writeMark(const AppSettings::Key& key, const QString& value)
{
    AppSettings::write(markSection(), AppSettings::nameOf(key), value);
}

} // namespace

TFastPdfForm::TFastPdfForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"FastPdfForm"_s);
    setWindowTitle(u"Сохранение этикеток в pdf-файлы"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Builds the controls of one step and hands them back through the reference parameters, so the
    // three steps cannot differ in anything but their texts and names.
    auto makeStep = [this](const char* button, const char* panel, const char* field, const QString& number,
                           const QString& caption, QPushButton*& b, QFrame*& p, QLineEdit*& e) {
        b = platform::controls::button(this, button, number);
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        p = platform::make<QFrame>(this, panel);
        // Without this the panel would not paint the Window colour by which setStep shows the
        // state.
        p->setAutoFillBackground(true);
        p->setFrameShape(QFrame::StyledPanel);
        auto* label = new QLabel(caption, p);
        auto* row = new QHBoxLayout(p);
        row->addWidget(label);
        e = platform::controls::edit(this, field);
        // Paths come from the dialogs or the settings and are never typed, so a step's colour
        // cannot fall out of line with its text through an edit.
        e->setReadOnly(true);
        e->setMinimumWidth(420);
    };
    makeStep("spb1", "pStep1", "edGtin", u"1"_s, u"Выбор каталога с файлами csv"_s, spb1, pStep1, edGtin);
    makeStep("spb2", "pStep2", "edNameGtin", u"2"_s, u"Выбор файла с описанием ГТИН"_s, spb2, pStep2,
             edNameGtin);
    makeStep("spb3", "pStep3", "edShablon", u"3"_s, u"Выбор шаблона этикетки"_s, spb3, pStep3, edShablon);
    spb4 = platform::controls::button(this, "spb4", u"Выполнить !"_s);
    spb4->setAutoDefault(false);
    cbOnlyName = platform::controls::check(this, "cbOnlyName", u"Только переименовывать"_s);
    pb1 = platform::make<QProgressBar>(this, "pb1");
    pb1->setTextVisible(false);
    sgFast = platform::make<platform::StringGrid>(this, "sgFast");
    // This grid and the next are never shown; they hold the workbook's rows and the matched files.
    sgFast->hide();
    sgFiles = platform::make<platform::StringGrid>(this, "sgFiles");
    sgFiles->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [b, p, e] : {std::tuple{spb1, pStep1, edGtin}, std::tuple{spb2, pStep2, edNameGtin},
                           std::tuple{spb3, pStep3, edShablon}}) {
        // Each step takes two layout rows, with the panel above its field, and the button spans
        // both. The steps therefore start at rows 0, 2 and 4.
        grid->addWidget(b, row, 0, 2, 1);
        grid->addWidget(p, row, 1);
        grid->addWidget(e, row + 1, 1);
        row += 2;
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbOnlyName);
    bottom->addStretch();
    bottom->addWidget(spb4);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(bottom);
    main->addWidget(pb1);

    connect(spb1, &QPushButton::clicked, this, platform::guarded(this, &TFastPdfForm::spb1Click));
    connect(spb2, &QPushButton::clicked, this, platform::guarded(this, &TFastPdfForm::spb2Click));
    connect(spb3, &QPushButton::clicked, this, platform::guarded(this, &TFastPdfForm::spb3Click));
    connect(spb4, &QPushButton::clicked, this, platform::guarded(this, &TFastPdfForm::spb4Click));
    // The steps start red; FormShow turns the second and third green if their remembered files can
    // still be used.
    setStep(pStep1, false);
    setStep(pStep2, false);
    setStep(pStep3, false);
}

void TFastPdfForm::setStep(QFrame* step, bool good)
{
    QPalette palette = step->palette();
    palette.setColor(QPalette::Window, good ? QColor(0, 200, 0) : QColor(255, 0, 0));
    step->setPalette(palette);
    // The state is kept as a property as well, so it can be read without comparing colours.
    step->setProperty("good", good);
}

void TFastPdfForm::enableButtons(bool on)
{
    for (QPushButton* b : {spb1, spb2, spb3, spb4})
        b->setEnabled(on);
}

void TFastPdfForm::FormShow()
{
    // The folder is not restored here: the user picks it for each run, and its remembered path
    // serves as the starting point of the dialog.
    enableButtons(true);
    const QString maket = readMark(PrintSettings::Pathmaket);
    edShablon->setText(maket);
    if (maket.trimmed().isEmpty()) {
        setStep(pStep3, false);
    } else if (QFileInfo::exists(maket)) {
        setStep(pStep3, true);
    } else {
        // The remembered file is gone, so its path is cleared as well; otherwise the field would
        // show a file that cannot be used.
        setStep(pStep3, false);
        edShablon->clear();
    }
    const QString gtin = readMark(PrintSettings::Pathgtin);
    edNameGtin->setText(gtin);
    if (gtin.trimmed().isEmpty()) {
        setStep(pStep2, false);
    } else if (QFileInfo::exists(gtin)) {
        // The workbook is read again at each showing, because spb4Click takes the product names
        // from sgFast and not from the file.
        setStep(pStep2, LoadGtinXlsx(gtin));
    } else {
        setStep(pStep2, false);
        edNameGtin->clear();
    }
}

void TFastPdfForm::spb1Click()
{
    const QString folder =
        platform::prompt().selectDirectory(u"Выберите каталог"_s, readMark(PrintSettings::Pathcsv));
    edGtin->setText(folder);
    // An empty answer from the dialog clears the earlier folder and turns the step red. The other
    // two steps keep their earlier choice in that case.
    setStep(pStep1, !folder.isEmpty());
}

bool TFastPdfForm::LoadGtinXlsx(const QString& path)
{
    platform::XlsxSheet sheet;
    QString why;
    // A failed read leaves the rows of sgFast as they were and tells the user the reason.
    if (!platform::readXlsxFirstSheet(path, sheet, &why)) {
        platform::prompt().showMessage(platform::xlsxReadFailure(why));
        return false;
    }
    sgFast->setColCount(2);
    sgFast->setRowCount(sheet.rowCount);
    for (const platform::XlsxCell& cell : sheet.cells)
        if (cell.col < 2)
            sgFast->setCells(cell.col, cell.row, cell.text);
    return true;
}

bool TFastPdfForm::takeWorkbook(const QString& path)
{
    // When names are refused, sgFast already holds the rows of that workbook. Clearing the path is
    // what keeps spb4Click from using them, since it does not start without one.
    auto refuse = [this] {
        edNameGtin->clear();
        setStep(pStep2, false);
        return false;
    };
    if (!LoadGtinXlsx(path)) {
        platform::prompt().showMessage(u"Ошибка! Не удалось открыть файл с описанием ГТИН"_s);
        return refuse();
    }
    QList<QStringList> rows;
    for (int r = 0; r < sgFast->RowCount(); ++r)
        rows << QStringList{sgFast->Cells(0, r), sgFast->Cells(1, r)};
    // The names become file names, so a single forbidden character refuses the workbook before any
    // file is touched.
    const QList<int> bad = FastPdf::rowsWithBadNames(rows);
    if (!bad.isEmpty()) {
        platform::prompt().showMessage(FastPdf::badNamesMessage(bad));
        return refuse();
    }
    edNameGtin->setText(path);
    setStep(pStep2, true);
    return true;
}

void TFastPdfForm::spb2Click()
{
    const QString file = platform::prompt().openFile(u"Открыть файл с описанием ГТИН"_s,
                                                     u"Файлы c описанием ГТИН товаров (*.xlsx)"_s,
                                                     readMark(PrintSettings::Pathgtin));
    if (file.isEmpty())
        return;
    takeWorkbook(file);
}

void TFastPdfForm::spb3Click()
{
    const QString file =
        platform::prompt().openFile(u"Выбор файла макета этикетки"_s, u"Файлы макетов этикеток (*.fr3)"_s,
                                    readMark(PrintSettings::Pathmaket));
    if (file.isEmpty())
        return;
    // Only the path is taken here. Whether the template can be loaded shows at the first export.
    edShablon->setText(file);
    setStep(pStep3, true);
}

void TFastPdfForm::spb4Click()
{
    auto& ask = platform::prompt();
    // The choices are checked in the order of the steps, and the first one that is not met ends
    // the click with a message naming its button.
    if (edGtin->text().trimmed().isEmpty()) {
        ask.showMessage(u"Нужно выбрать папку с расположением csv-файлов кнопкой 1"_s);
        return;
    }
    const QString noWorkbook = u"Нужно выбрать csv файл с описанием ГТИН кнопкой 2"_s;
    if (edNameGtin->text().trimmed().isEmpty()) {
        ask.showMessage(noWorkbook);
        return;
    }
    // The file may have been moved or deleted since it was chosen, so its existence is checked
    // again; the template gets the same check below.
    if (!QFileInfo::exists(edNameGtin->text())) {
        setStep(pStep2, false);
        edNameGtin->clear();
        ask.showMessage(noWorkbook);
        return;
    }
    setStep(pStep2, true);
    // Renaming alone needs no template, so step 3 may stay red.
    if (!cbOnlyName->isChecked()) {
        const QString noTemplate = u"Нужно выбрать макет этикетки кнопкой 3"_s;
        if (edShablon->text().trimmed().isEmpty()) {
            ask.showMessage(noTemplate);
            return;
        }
        if (!QFileInfo::exists(edShablon->text())) {
            setStep(pStep3, false);
            edShablon->clear();
            ask.showMessage(noTemplate);
            return;
        }
        setStep(pStep3, true);
    }

    // The export loop pumps events, and a click handled there could start a second run inside this
    // one.
    enableButtons(false);
    struct Enable
    {
        TFastPdfForm* form;
        // The destructor enables the buttons again on every way out below, the early returns
        // included.
        ~Enable() { form->enableButtons(true); }
    } enable{this};

    const QString folder = edGtin->text();
    // Sorting by name settles which of several files of one product gets the plain name and which
    // get " (2)", " (3)" and so on.
    const QStringList found = QDir(folder).entryList({u"*.csv"_s}, QDir::Files, QDir::Name);
    // Clears the folder too, so the next click asks for step 1 again.
    auto badFolder = [&](const QString& text) {
        edGtin->clear();
        setStep(pStep1, false);
        ask.showMessage(text);
    };
    if (found.isEmpty()) {
        badFolder(u"В выбранной Вами папке не найдены csv-файлы"_s);
        return;
    }
    QStringList names;
    // Cuts the four characters of ".csv".
    for (const QString& f : found)
        names << f.left(f.size() - 4);
    QList<QStringList> gtinRows;
    for (int r = 0; r < sgFast->RowCount(); ++r)
        gtinRows << QStringList{sgFast->Cells(0, r), sgFast->Cells(1, r)};
    std::vector<FastPdf::FileRow> rows = FastPdf::matchFiles(names, gtinRows);
    sgFiles->setColCount(2);
    sgFiles->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        sgFiles->setCells(0, r, rows[size_t(r)].name);
        sgFiles->setCells(1, r, rows[size_t(r)].product);
    }
    // One file with the tag is enough to accept the folder. The files without it count as unnamed
    // below.
    if (std::none_of(names.begin(), names.end(), [](const QString& n) { return n.contains(u"_gtin_"_s); })) {
        badFolder(u"В выбранной Вами папке не найдены csv-файлы из Честного знака"_s);
        return;
    }
    // The paths are remembered before the question about unnamed files, so they are kept even if
    // the user declines.
    writeMark(PrintSettings::Pathcsv, folder);
    writeMark(PrintSettings::Pathgtin, edNameGtin->text());
    writeMark(PrintSettings::Pathmaket, edShablon->text());

    const auto unnamed =
        std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.product.isEmpty(); });
    // Unnamed files do not stop the run: if the user agrees, they stay where they are under their
    // old names and get no PDF.
    if (unnamed > 0 && !ask.confirmCenter(u"ВНИМАНИЕ! Для части файлов ("_s + QString::number(unnamed) +
                                              u") не найдены описания ГТИН. Продолжаем?"_s,
                                          platform::MsgType::Warning)) {
        // A refusal is taken as a wrong workbook, so step 2 has to be done again.
        edNameGtin->clear();
        setStep(pStep2, false);
        return;
    }
    // Made before any file is moved, since renameFiles writes the originals there. A folder that
    // cannot be written to is thus noticed while all files are still in place. An existing "old"
    // is no error.
    if (!QDir(folder).mkpath(u"old"_s)) {
        ask.showMessage(u"У Вас не достаточно прав для сохранения файлов в выбранном разделе"_s + u'\n' +
                        u"Перенесите программу на рабочий стол или в папку документы"_s);
        return;
    }

    QStringList failed;
    // Fills the target of each row it moved. The names it adds to failed stay in the list and
    // appear in the final message together with those whose export failed.
    FastPdf::renameFiles(folder, rows, failed);
    if (cbOnlyName->isChecked()) {
        QString text = u"Все файлы успешно переименованы. Оригинальные файлы находятся в папке old"_s;
        if (!failed.isEmpty())
            text = u"Не удалось переименовать файлы:"_s + u'\n' + failed.join(u'\n');
        ask.showMessage(text);
        // The window stays open after a rename-only run, with its choices still in the fields.
        return;
    }
    if (!MainParts)
        return;
    auto* tab = dynamic_cast<TPrintTab*>(MainParts);
    if (!tab)
        return;

    pb1->setRange(0, std::max(0, int(rows.size()) - 1));
    pb1->setValue(0);
    platform::StringGrid* grid = MainParts->sgKod;
    // The columns are the line number, the first 31 characters of the code and the rest of it.
    grid->setColCount(3);
    // The codes pass through the main window's own grid, which is hidden so that it does not
    // flicker as file after file is loaded. Its earlier rows are overwritten.
    grid->hide();
    MainParts->imgBarcode->hide();
    struct ShowAgain
    {
        ~ShowAgain()
        {
            // Runs on the early return for a bad template too, and tests the pointer again because
            // events were pumped since the first test.
            if (MainParts) {
                MainParts->sgKod->show();
                MainParts->imgBarcode->show();
            }
        }
    } showAgain;
    for (const FastPdf::FileRow& row : rows) {
        // Skipped rows count as well, so the bar follows the position in the list and not the
        // number of PDFs.
        pb1->setValue(pb1->value() + 1);
        // The file has no product or could not be moved. In the second case renameFiles has
        // already listed it as failed.
        if (row.target.isEmpty())
            continue;
        QStringList lines;
        if (!FastPdf::readLines(QDir(folder).filePath(row.target + u".csv"_s), lines)) {
            failed << row.name + u".csv"_s;
            continue;
        }
        tab->cbGender->setCurrentText(row.product);
        grid->beginUpdate();
        // The grid keeps at least one row even for an empty file.
        grid->setRowCount(std::max(1, int(lines.size())));
        for (int l = 0; l < int(lines.size()); ++l) {
            if (lines[l].isEmpty())
                continue;
            const FastPdf::CodeLine split = FastPdf::splitLine(lines[l]);
            // A first line of 40 characters gives "1", its first 31 characters and the remaining
            // 9.
            grid->setCells(0, l, QString::number(l + 1));
            grid->setCells(1, l, split.code);
            grid->setCells(2, l, split.tail);
        }
        grid->endUpdate();
        // Lets the window repaint the progress before the export, which occupies this thread until
        // it returns.
        platform::pumpEvents();
        QString error;
        // The PDF takes the target's name, so it lies beside the copy it was made from and differs
        // from it in the extension alone.
        const auto result =
            tab->exportTemplatePdf(edShablon->text(), QDir(folder).filePath(row.target + u".pdf"_s), &error);
        // Every file uses the same template, so one that does not load ends the whole run. The
        // copies made by the renaming stay in the folder.
        if (result == TPrintTab::TemplatePdf::NotLoaded) {
            ask.showMessage(u"Не удалось загрузить шаблон этикетки или он имеет не правильный формат"_s);
            setStep(pStep3, false);
            edShablon->clear();
            pb1->reset();
            return;
        }
        // A failure of one export is noted under the original file name, and the run goes on with
        // the next file.
        if (result == TPrintTab::TemplatePdf::Failed)
            failed << row.name + u".csv"_s;
        platform::pumpEvents();
    }
    pb1->reset();
    QString text = u"Все задачи выполнены"_s;
    if (!failed.isEmpty())
        text += u'\n' + u"Не удалось обработать файлы:"_s + u'\n' + failed.join(u'\n');
    ask.showMessage(text);
    sgFiles->setRowCount(1);
    sgFiles->clearCells();
    // The files with a product have left their old names by now, so the folder must be chosen
    // anew, while the workbook and template stay for the next run.
    edGtin->clear();
    setStep(pStep1, false);
    close();
}
