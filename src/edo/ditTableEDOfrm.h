#pragma once
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Редактирование данных табличной части УПД": changes the prices and VAT rates of all
// lines of the outgoing UPD window at once, and exchanges prices with the user through a
// price template file. Opened modally by the outgoing window's price button.
class TditTableEDOfrm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TditTableEDOfrm(QWidget* parent = nullptr);

    void FormActivate() override;
    // "Применить": the checked changes over every line, then the totals; closes.
    void SpeedButton1Click();
    // "Отмена".
    void SpeedButton2Click();
    void cbPercentClick();
    void cbPriceAllClick();
    void cbNalogStClick();
    void cbStavkaNdsSelect();
    void edPercentKeyDown();
    void edPriceAllExit();
    // "Сохранить шаблон".
    void sbXlsxClick();
    // Reads a price file into the lines.
    void sbOpenXlsClick();
    // Applies a price workbook; false when it cannot be read or has no sheet.
    bool ApplyPriceFile(const QString& fileName, QString* why = nullptr);

    QLabel* Panel1 = nullptr;
    QCheckBox* cbPercent = nullptr;
    QLineEdit* edPercent = nullptr;
    QSpinBox* udPercent = nullptr;
    QCheckBox* cbPriceAll = nullptr;
    QLineEdit* edPriceAll = nullptr;
    QCheckBox* cbPriceNul = nullptr;
    QCheckBox* cbNalogSt = nullptr;
    QComboBox* cbStavkaNds = nullptr;
    QCheckBox* cbNdsVkl = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* sbXlsx = nullptr;
    QPushButton* sbOpenXls = nullptr;

private:
    bool vikup() const;
    void afterFile();
};
extern TditTableEDOfrm* ditTableEDOfrm;
