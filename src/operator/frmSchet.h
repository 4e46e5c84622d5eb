#pragma once
#include "platform/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// "Пополнение лицевого счета": asks the operator to e-mail an invoice for topping up
// the personal account of the current product group. Shown modally from the session
// window; it keeps its texts between showings except those set at activation.
class TfrmSchet : public platform::TForm
{
    Q_OBJECT
public:
    explicit TfrmSchet(QWidget* parent = nullptr);

    void FormActivate() override;
    void edSummExit();
    void SpeedButton1Click(); // "Получить счет"
    void SpeedButton2Click(); // "Отмена"

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* edLS = nullptr;
    QLineEdit* edEMail = nullptr;
    QLineEdit* edSumm = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* Panel4 = nullptr;
    QLabel* Panel3 = nullptr;
    QLabel* pGrupp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
extern TfrmSchet* frmSchet;
