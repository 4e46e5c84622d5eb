/*
 * Fills the code grid from PDF label files and starts the conversion of EPS files. pdf1Click reads
 * one PDF at the configured resolution, saves its codes to a text file and checks them;
 * pdfallClick reads several and writes a csv beside each. Both end in putCodes, which needs a grid
 * of four columns, so they set that count first. epspdf1Click only finds Ghostscript and passes
 * the chosen files to ConvertForm, which does the rest.
 */
#include "app/Markirovka.h"

#include "app/CodeGrid.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "printing/ConvertForm.h"
#include "printing/FastPdfForm.h"
#include "printing/PdfCodes.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

#include <optional>

using namespace Qt::StringLiterals;

// Codes from label files: PDFs read back symbol by symbol, EPS files converted to
// PDF first.

namespace {

const QString kPdfFilter = u"PDF файлы (*.pdf)"_s;

QString folderOf(const QString& file)
{
    return QFileInfo(file).absolutePath();
}

// The codes read from label files into the code grid, split into code and tail,
// numbered from 1; the grid then holds ordinary codes.
void putCodes(platform::StringGrid& grid, const QStringList& codes,
              PdfCodes::GridCode (*split)(const QString&))
{
    grid.beginUpdate();
    // At least one row is kept, so an empty list leaves a single row that the loop does not write.
    grid.setRowCount(std::max(1, int(codes.size())));
    for (int r = 0; r < int(codes.size()); ++r) {
        const PdfCodes::GridCode parts = split(codes[r]);
        grid.setCells(0, r, QString::number(r + 1));
        grid.setCells(1, r, parts.code);
        grid.setCells(2, r, parts.tail);
    }
    grid.endUpdate();
    grid.setColWidths(2, 800);
    grid.setColWidths(3, -1);
    // Switches the grid's kind back to ordinary codes, whatever it held before.
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
}

} // namespace

void TMarkirovka::pdf1Click()
{
    if (platform::isBusy())
        return;
    const int dpi = PdfCodes::dpiOf(AppSettings::read(AppSettings::PdfDpi));
    const QString savePdf = AppSettings::read(AppSettings::SavePdf);

    const QString file = platform::prompt().openFile(u"Импорт кодов маркировки из pdf"_s, kPdfFilter,
                                                     AppSettings::read(ShellSettings::PathPDF));
    if (file.isEmpty())
        return;
    AppSettings::write(ShellSettings::PathPDF, folderOf(file));
    // Without the reader nothing is cleared: the grid keeps the codes it has.
    if (const QString noReader = PdfCodes::readerError(); !noReader.isEmpty()) {
        platform::prompt().showMessage(u"Не удалось прочитать pdf-файл: "_s + noReader);
        return;
    }

    // Used on both sides of btnClearClick, so the file name stands in the status bar during the
    // announcement and again after the clearing.
    auto showFile = [&] {
        sBarPanel1->setText(file);
        sBar->setToolTip(file);
        sBarPanel0->setText(u"Загружен файл: "_s);
    };
    showFile();
    edFirstNMB->setText(u"1"_s);
    platform::prompt().showMessage(PdfCodes::announcement(QFileInfo(file).size()));

    btnClearClick();
    sgKodZ->setColCount(4);
    sgKod->setColCount(4);
    showFile();

    // Held in an optional so that it can be dropped before a message and taken up again; whatever
    // is still held ends with the method.
    std::optional<platform::ScopedHourglass> hourglass(std::in_place);
    platform::pumpEvents();
    const PdfCodes::ReadResult read = PdfCodes::readPdf(file, dpi);
    // From here on the grid is already cleared, so a failed read leaves it without the earlier
    // codes.
    if (!read.ok) {
        hourglass.reset();
        QString text = u"Не удалось прочитать pdf-файл: "_s + read.error;
        if (read.error == QLatin1String(PdfCodes::kUnreadable))
            text += u'\n' + u"Синтаксическая ошибка в имени файла, имени папки или метке тома"_s;
        platform::prompt().showMessage(text);
        return;
    }
    QStringList codes;
    for (const QString& text : read.texts) {
        // Symbols that normalise to nothing are dropped, so the grid's numbering counts the kept
        // codes and not the symbols read.
        const QString code = PdfCodes::normalised(text);
        if (!code.isEmpty())
            codes << code;
    }
    if (codes.isEmpty()) {
        hourglass.reset();
        platform::prompt().showMessage(u"Не удалось распознать ни одного кода"_s);
        return;
    }

    const QString saved = PdfCodes::savedName(file, savePdf);
    // A failed save is only reported: the codes are in memory and still go into the grid below.
    if (PdfCodes::writeLines(saved, codes)) {
        platform::prompt().showMessage(u"Коды успешно сохранены в файл"_s + u'\n' + saved);
    } else {
        hourglass.reset();
        platform::prompt().showMessage(u"Не удалось сохранить коды в текстовый файл"_s);
        hourglass.emplace();
    }

    putCodes(*sgKod, codes, PdfCodes::splitImported);

    hourglass.reset();
    // Runs once the codes are in the grid. Faults are named to the user, but the codes stay where
    // they are.
    const QString faults = CheckKM();
    if (!faults.isEmpty())
        platform::prompt().showMessage(u"В кодах маркировки "_s + faults + u" обнаружены ошибки"_s + u'\n' +
                                       u"Удалите эти коды или устраните ошибки"_s);
    CorrektColumn();
    EnableButton();
    if (Shoes::TrueApiOn)
        GoodToken();
}

void TMarkirovka::pdfallClick()
{
    if (platform::isBusy())
        return;
    const QStringList files = platform::prompt().openFiles(u"Импорт кодов из pdf"_s, kPdfFilter,
                                                           AppSettings::read(ShellSettings::PathPDF));
    if (files.isEmpty())
        return;
    AppSettings::write(ShellSettings::PathPDF, folderOf(files.first()));
    if (const QString noReader = PdfCodes::readerError(); !noReader.isEmpty()) {
        platform::prompt().showMessage(noReader);
        return;
    }

    btnClearClick();
    sgKodZ->setColCount(4);
    sgKod->setColCount(4);
    sBarPanel1->setText(files.first());
    sBar->setToolTip(files.first());
    sBarPanel0->setText(u"Загружен файл: "_s);
    edFirstNMB->setText(u"1"_s);

    std::optional<platform::ScopedHourglass> hourglass(std::in_place);
    // The bar starts at 1 and moves one step per file: three files give a range of 1 to 4, full
    // after the third.
    ProgressBar1->setRange(1, int(files.size()) + 1);
    ProgressBar1->setValue(1);
    ProgressBar1->show();
    // Shared exit for errors inside the loop: the hourglass and the progress bar are taken away
    // before the message waits for the user. The caller still has to return.
    auto fail = [&](const QString& text) {
        hourglass.reset();
        ProgressBar1->reset();
        ProgressBar1->hide();
        platform::prompt().showMessage(text);
    };

    QStringList all;
    for (const QString& file : files) {
        // The resolution is fixed at 200 here; the PdfDpi setting applies to the single-file
        // import.
        const PdfCodes::ReadResult read = PdfCodes::readPdf(file, 200);
        if (!read.ok) {
            fail(u"Не удалось открыть файл с кодами маркировки"_s);
            return;
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QStringList lines;
        for (const QString& text : read.texts) {
            // The trip through Windows-1251 and back limits the text to characters that code page
            // can hold.
            const QString code = platform::fromCp1251(platform::toCp1251(text));
            all << code;
            // The csv line leaves out the first character, while the list for the grid keeps it
            // for splitSeveral.
            lines << code.mid(1);
        }
        platform::pumpWait(100);
        // The suffix is added to the whole name: codes.pdf gives codes.pdf.csv. If one file fails,
        // the csv files written before it remain, but the grid gets no codes, since it is filled
        // after the loop.
        if (!PdfCodes::writeLines(file + u".csv"_s, lines)) {
            fail(u"Ошибка создания файла csv"_s);
            return;
        }
    }

    hourglass.reset();
    putCodes(*sgKod, all, PdfCodes::splitSeveral);
    ProgressBar1->reset();
    ProgressBar1->hide();
    EnableButton();
    if (Shoes::TrueApiOn)
        GoodToken();
}

void TMarkirovka::epspdf1Click()
{
    if (platform::isBusy())
        return;
    const QStringList files = platform::prompt().openFiles(u"Выбор файл с кодами маркировки eps"_s,
                                                           u"Файлы полученные из кабинета ЧЗ (*.eps)"_s,
                                                           AppSettings::read(ShellSettings::PathEPS));
    if (files.isEmpty())
        return;
    AppSettings::write(ShellSettings::PathEPS, folderOf(files.first()));

    // Ghostscript is a system package; nothing is fetched when it is missing.
    dConvert::GhostScriptExe = tConvert::findGhostScript();
    // Looked up anew on each click, so a Ghostscript installed while the program runs can be found
    // without a restart.
    if (dConvert::GhostScriptExe.isEmpty()) {
        platform::prompt().messageBox(u"ОШИБКА!!!  Невозможно распознать eps!"_s + u'\n' +
                                          u"На вашем компьютере отсутствует программа GhostScript"_s +
                                          u"\n\n"_s + u"Установите пакет ghostscript"_s,
                                      u"Предупреждение об отсутствии GhostScript"_s, platform::Button::OK,
                                      platform::MsgType::Error);
        return;
    }
    // A conversion in progress keeps its own FileList; the new choice is dropped.
    if (ConvertForm->running())
        return;
    ConvertForm->FileList = files;
    ConvertForm->show();
}

void TMarkirovka::pdf2Click()
{
    FastPdfForm->ShowModal();
}
