/*
 * Shows three stored settings, the PDF resolution, the format of the saved codes and immediate
 * label printing, and writes them back on request. The constructor builds the controls without
 * stored values; FormActivate fills them from the settings file, and sbSaveClick checks the
 * resolution and writes the three keys together before it accepts the dialog. Closing through
 * csCloseClick writes nothing, so the next activation shows the stored values again.
 */
#include "app/SettingsForm.h"

#include "common/AppSettings.h"
#include "common/MainHelpers.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSettingsForm::TSettingsForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setCaption(QStringLiteral("Расширенные настройки приложения"));

    gbPdf = new QGroupBox(QStringLiteral("Распознавание кодов из pdf"), this);
    gbPdf->setObjectName(QStringLiteral("gbPdf"));
    cbPdfDpi = new QComboBox(gbPdf);
    cbPdfDpi->setObjectName(QStringLiteral("cbPdfDpi"));
    // Must come before lineEdit() is used below: a combo box that is not editable has no line edit
    // and returns null. The listed values are suggestions; another number can be typed.
    cbPdfDpi->setEditable(true);
    cbPdfDpi->addItems({QStringLiteral("600"), QStringLiteral("300"), QStringLiteral("200"),
                        QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("50")});
    // Typed keys arrive at the combo box, which passes them to its line edit directly
    // (past the line edit's event filters); keys sent to the line edit itself are
    // filtered there.
    platform::filterTypedKeys(cbPdfDpi, &TSettingsForm::cbPdfDpiKeyPress);
    platform::filterTypedKeys(cbPdfDpi->lineEdit(), &TSettingsForm::cbPdfDpiKeyPress);
    // Both radio buttons share the parent gbPdf, which makes them exclusive: checking one unchecks
    // the other, so sbSaveClick needs to look at rbCsv alone.
    pbTxt = new QRadioButton(QStringLiteral("txt"), gbPdf);
    pbTxt->setObjectName(QStringLiteral("pbTxt"));
    rbCsv = new QRadioButton(QStringLiteral("csv"), gbPdf);
    rbCsv->setObjectName(QStringLiteral("rbCsv"));

    auto* pdf = new QGridLayout(gbPdf);
    auto* dpiRow = new QHBoxLayout;
    dpiRow->addWidget(new QLabel(QStringLiteral("Качество pdf: "), gbPdf));
    dpiRow->addWidget(cbPdfDpi);
    dpiRow->addWidget(new QLabel(QStringLiteral("dpi"), gbPdf));
    dpiRow->addStretch();
    pdf->addLayout(dpiRow, 0, 0);
    pdf->addWidget(
        platform::controls::wrappedLabel(
            QStringLiteral("По умолчанию 200. Оптимально для распознавания  этикеток из честного знака"),
            gbPdf),
        1, 0);
    pdf->addWidget(
        platform::controls::wrappedLabel(
            QStringLiteral("При ошибках Invalid Floating Point Operation уменьшите значение"), gbPdf),
        2, 0);
    pdf->addWidget(
        platform::controls::wrappedLabel(
            QStringLiteral("Если  импортируется кодов меньше, чем в pdf, то увеличьте значение"), gbPdf),
        3, 0);
    auto* fmtRow = new QHBoxLayout;
    fmtRow->addWidget(new QLabel(QStringLiteral("Сохранять коды в формате: "), gbPdf));
    fmtRow->addWidget(pbTxt);
    fmtRow->addWidget(rbCsv);
    fmtRow->addStretch();
    pdf->addLayout(fmtRow, 4, 0);

    gbPrint = new QGroupBox(QStringLiteral("Печать этикеток"), this);
    gbPrint->setObjectName(QStringLiteral("gbPrint"));
    cbPrintProgress =
        new QCheckBox(QStringLiteral("Печатать этикетки сразу, без ожидания подготовки "), gbPrint);
    cbPrintProgress->setObjectName(QStringLiteral("cbPrintProgress"));
    (new QVBoxLayout(gbPrint))->addWidget(cbPrintProgress);

    sbSave = new QPushButton(QStringLiteral("Запомнить"), this);
    sbSave->setObjectName(QStringLiteral("sbSave"));
    csClose = new QPushButton(QStringLiteral("Закрыть окно"), this);
    csClose->setObjectName(QStringLiteral("csClose"));
    connect(sbSave, &QPushButton::clicked, this, platform::guarded(this, &TSettingsForm::sbSaveClick));
    connect(csClose, &QPushButton::clicked, this, platform::guarded(this, &TSettingsForm::csCloseClick));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbSave);
    buttons->addWidget(csClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(gbPdf);
    main->addWidget(gbPrint);
    main->addLayout(buttons);
    resize(460, 300);
}

void TSettingsForm::FormActivate()
{
    IniFiles::TIniFile ini(platform::settingsFile());
    cbPdfDpi->setEditText(AppSettings::read(ini, AppSettings::PdfDpi));
    // Only the exact text csv selects csv; an empty, misspelt or upper-case value falls to txt, so
    // one of the two buttons ends up checked in either case.
    const bool csv = AppSettings::read(ini, AppSettings::SavePdf) == QLatin1String("csv");
    rbCsv->setChecked(csv);
    pbTxt->setChecked(!csv);
    cbPrintProgress->setChecked(AppSettings::readBool(ini, AppSettings::Progress));
    // A stored value that is no number, say 200dpi after editing the file by hand, gives way to
    // the default. Only the box changes; the file keeps its text until the next save.
    if (!Shoes::OnlyDigits(cbPdfDpi->currentText()))
        cbPdfDpi->setEditText(AppSettings::defaultOf(AppSettings::PdfDpi));
}

// Judges one character at a time and so cannot vouch for the finished text; sbSaveClick checks the
// whole text again.
bool TSettingsForm::cbPdfDpiKeyPress(QChar key)
{
    return platform::isDigitOrBackspace(key);
}

void TSettingsForm::sbSaveClick()
{
    const QString dpi = cbPdfDpi->currentText();
    // On refusal the box gets the default and the form stays open; the format and the print choice
    // are not written either.
    if (!Shoes::OnlyDigits(dpi)) {
        platform::prompt().showMessage(QStringLiteral("Разрешение должно быть целым числом"));
        cbPdfDpi->setEditText(AppSettings::defaultOf(AppSettings::PdfDpi));
        return;
    }
    // One replacement of the file: a stop between the keys would keep some of them.
    IniFiles::TIniFile ini(platform::settingsFile());
    // The three keys go to the section of PdfDpi, so SavePdf and Progress have to be declared in
    // that same section; otherwise FormActivate would read them from a place this call does not
    // write.
    ini.WriteStrings(AppSettings::sectionOf(AppSettings::PdfDpi),
                     {{AppSettings::nameOf(AppSettings::PdfDpi), dpi},
                      {AppSettings::nameOf(AppSettings::SavePdf),
                       rbCsv->isChecked() ? QStringLiteral("csv") : QStringLiteral("txt")},
                      {AppSettings::nameOf(AppSettings::Progress),
                       cbPrintProgress->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
    accept();
}

void TSettingsForm::csCloseClick()
{
    reject();
}
