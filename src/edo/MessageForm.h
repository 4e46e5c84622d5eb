#pragma once
#include "platform/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// "Уведомление": the notice that lists why codes cannot stay in a UPD, a panel per
// reason with its count and a tick box (ticked: those codes leave), and the total
// of codes that stay. Its caller resets it (ClearError), shows and ticks the panels
// of the reasons found, locks the boxes the user may not clear, and reads the boxes
// after "Применить"; "Отменить УПД" cancels.
class TMessageForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);

    // Every reason emptied, unticked, enabled and hidden; the counts "0", the total hidden.
    void ClearError();
    // Stacks the visible reason panels under the title and sizes the dialog to them.
    void FormShow() override;
    // The total after a change of the withdrawn or other-owner box.
    void cbVibilClick();
    // Boxes that always stay ticked.
    void cbErrorClick();
    void cbOZClick();
    void cbDubleClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // Height of the dialog without reasons, and of one reason panel.
    static constexpr int kBaseHeight = 190;
    static constexpr int kReasonHeight = 25;

    QWidget* Panel1 = nullptr;
    QWidget* pVibil = nullptr;
    QWidget* pVlad = nullptr;
    QWidget* pOz = nullptr;
    QWidget* pNanes = nullptr;
    QWidget* pError = nullptr;
    QWidget* pDuble = nullptr;
    QWidget* pSimbol = nullptr;
    QWidget* pDlina = nullptr;
    QWidget* pBrak = nullptr;
    QLabel* lbVibil = nullptr;
    QLabel* lbVlad = nullptr;
    QLabel* lbOZ = nullptr;
    QLabel* lbNanes = nullptr;
    QLabel* lbError = nullptr;
    QLabel* lbDuble = nullptr;
    QLabel* lbSimbol = nullptr;
    QLabel* lbDlina = nullptr;
    QLabel* lbBrak = nullptr;
    QCheckBox* cbVibil = nullptr;
    QCheckBox* cbVlad = nullptr;
    QCheckBox* cbOZ = nullptr;
    QCheckBox* cbNanes = nullptr;
    QCheckBox* cbError = nullptr;
    QCheckBox* cbDuble = nullptr;
    QCheckBox* cbSimbol = nullptr;
    QCheckBox* cbDlina = nullptr;
    QCheckBox* cbBrak = nullptr;
    QLabel* lbVibilKol = nullptr;
    QLabel* lbVladKol = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* pItog = nullptr;
    QLabel* lbTxt = nullptr;
    QLabel* lbItog = nullptr;
    QLabel* lbItogKol = nullptr;
    QWidget* pEnd = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;

private:
    struct Reason
    {
        QWidget* panel;
        QLabel* label;
        QCheckBox* box;
    };
    // In the order the panels stack on showing.
    Reason m_reasons[9] = {};
    QVBoxLayout* m_stack = nullptr;
};
extern TMessageForm* MessageForm;
