#pragma once
#include "catalogue/core/NkCardAnswers.h"
#include "platform/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Упрощенное описание для остатков": the values of a simplified stock card of
// bicycles (a technical card whose TN VED group is "87" or "95"), which the catalogue
// lets no one edit. It only shows them; a value the card lacks keeps what was shown.
class TVeloForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TVeloForm(QWidget* parent = nullptr);

    // The card's model (13914), brand (2504), kind (12) and group (3959).
    void fill(const NkCardAnswers::Card& card);
    void BitBtn1Click();

    QLineEdit* edModelOst = nullptr;
    QLineEdit* edBrandOst = nullptr;
    QComboBox* cbVidOst = nullptr;
    QRadioButton* rb87 = nullptr; // the options of rgTNVED
    QRadioButton* rb95 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
extern TVeloForm* VeloForm;
