#pragma once
#include "catalogue/shoes/TnVedWizard.h"
#include "platform/Form.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The wizard "Подбор ТН ВЭД по параметрам": the questions of TnVedWizard as check
// boxes and lists, the code derived so far in the banner on top. It keeps its answers
// between openings.
class TPodborTNVED : public platform::TForm
{
    Q_OBJECT
public:
    explicit TPodborTNVED(QWidget* parent = nullptr);

    // "Закончить подбор": the banner's code into the footwear card's TN VED box.
    void SpeedButton1Click();
    // "Отменить подбор"
    void SpeedButton2Click();

    // Where the finished code goes; by default the footwear card form's TN VED box.
    std::function<void(const QString&)> takeCode;

    const TnVedWizard& wizard() const { return m_wizard; }

    QLabel* pTNVED = nullptr; // the banner
    QComboBox* cbVerh = nullptr;
    QCheckBox* ckSport = nullptr;
    QCheckBox* ckSnow = nullptr;
    QCheckBox* ckPodnosok = nullptr;
    QComboBox* cbPodoshva = nullptr;
    QCheckBox* ckSandal = nullptr;
    QCheckBox* ckLodig = nullptr;
    QCheckBox* ckDerevo = nullptr;
    QCheckBox* ckIkra = nullptr;
    QComboBox* cbPolIkra = nullptr;
    QCheckBox* ckTapki = nullptr;
    QCheckBox* ckSoyuz = nullptr;
    QCheckBox* ckKabluk = nullptr;
    QComboBox* cbPolOnly = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;

private:
    // The controls shown, ticked and chosen as the wizard's answers say.
    void refresh();
    // Runs an answer of the user, then shows its outcome.
    template <class F> void answer(F change)
    {
        change(m_wizard);
        refresh();
    }

    TnVedWizard m_wizard;
    QWidget* m_rows[TnVedWizard::RowCount] = {};
};
extern TPodborTNVED* PodborTNVED;
