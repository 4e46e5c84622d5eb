#pragma once
#include "platform/Form.h"

#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// "Доступные доверенности": the organisation a user under a power of attorney works
// for. Either a radio group of the organisations the operator offers, or, when the
// operator asks for an INN, an edit to type it in. "ОК" leaves the INN in
// Shoes::MCHdINN. Shown modally by the session window's set-up.
class TDoverForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TDoverForm(QWidget* parent = nullptr);

    // The choice among items ("fullName ИНН inn", sorted, without duplicates);
    // `organisations` is their number before the duplicates were dropped, which
    // sizes the window.
    void offerOrganisations(const QStringList& items, int organisations);
    // The operator wants an INN: the radio group stays empty and the user types it.
    void askForInn();

    void Button1Click(); // "ОК"

    // The radio group's items in order, and the checked one (-1: none).
    QStringList RRGruppItems() const;
    int RRGruppIndex() const;
    void setRRGruppIndex(int index);

    QLabel* pNameForm = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QGroupBox* RRGrupp = nullptr;
    QLineEdit* edInnMcd = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void clearRRGrupp();
    QButtonGroup* m_radios = nullptr;
};
extern TDoverForm* DoverForm;
