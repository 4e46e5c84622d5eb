#pragma once
#include "platform/Form.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Добавление МОД (мест осуществления деятельности)": finds the FIAS id of an address
// through the suggestion service and registers the address with the operator as a
// new place of activity of the participant, with its KPP for an organisation.
class TModFrm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TModFrm(QWidget* parent = nullptr);

    void FormShow() override;
    // "Проверить": the FIAS id of the address.
    void SpeedButton1Click();
    // "Добавить МОД" of an organisation and of an individual.
    void sbAddMod10Click();
    void sbAddMod12Click();

    // A registered place for the fields of the main window: the FIAS id, the KPP
    // (empty for an individual) and the address. Set by the opener.
    std::function<void(const QString& fiasId, const QString& kpp, const QString& address)> placeAdded;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* edAdres = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QGroupBox* gbINN10 = nullptr;
    QLineEdit* edKPP = nullptr;
    QLineEdit* edFias10 = nullptr;
    QPushButton* sbAddMod10 = nullptr;
    QGroupBox* gbInn12 = nullptr;
    QLineEdit* edFias12 = nullptr;
    QPushButton* sbAddMod12 = nullptr;
    QComboBox* cbPg = nullptr;

private:
    void addPlace(bool organisation);
    QString participantInn() const;
};
extern TModFrm* ModFrm;
