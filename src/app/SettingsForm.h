#pragma once
#include "platform/Form.h"

class QComboBox;
class QRadioButton;
class QCheckBox;
class QPushButton;
class QGroupBox;

// "Расширенные настройки приложения": resolution and file format of the codes read
// from PDF files, and whether labels print at once. Created for one modal showing.
class TSettingsForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent = nullptr);

    void FormActivate() override;
    void sbSaveClick();
    void csCloseClick();
    // Typing in the resolution list: only digits and backspace pass.
    static bool cbPdfDpiKeyPress(QChar key);

    QGroupBox* gbPdf;
    QComboBox* cbPdfDpi;
    QRadioButton* pbTxt;
    QRadioButton* rbCsv;
    QGroupBox* gbPrint;
    QCheckBox* cbPrintProgress;
    QPushButton* sbSave;
    QPushButton* csClose;
};
