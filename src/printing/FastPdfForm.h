#pragma once
#include "platform/Form.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform {
class StringGrid;
}

// "Сохранение этикеток в pdf-файлы": a folder of order code files, a GTIN
// description workbook and a label template give one label PDF per code file,
// named after the product; the code files move into the sub-folder "old".
class TFastPdfForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TFastPdfForm(QWidget* parent = nullptr);

    void FormShow() override;
    void spb1Click();
    void spb2Click();
    void spb3Click();
    void spb4Click();
    // Reads the workbook's first sheet into sgFast; true on success.
    bool LoadGtinXlsx(const QString& path);

    QPushButton* spb1;
    QPushButton* spb2;
    QPushButton* spb3;
    QPushButton* spb4;
    QFrame* pStep1;
    QFrame* pStep2;
    QFrame* pStep3;
    QLineEdit* edGtin;
    QLineEdit* edNameGtin;
    QLineEdit* edShablon;
    QCheckBox* cbOnlyName;
    QProgressBar* pb1;
    platform::StringGrid* sgFast;
    platform::StringGrid* sgFiles;

private:
    void setStep(QFrame* step, bool good);
    void enableButtons(bool on);
    // Loads and checks the workbook of step 2; false (step 2 red, field empty) when
    // it is unusable.
    bool takeWorkbook(const QString& path);
    void runPdfs(const QString& folder, const QString& templateFile, QStringList& failed);
    void finishRun(const QStringList& failed);
};
extern TFastPdfForm* FastPdfForm;
