#pragma once
#include <QString>

class QComboBox;
class QLineEdit;

// The participant and the product group: the participant panel's controls, the
// group switch and the organisation lookup. TMarkirovka builds the controls and
// implements the routines.
class TParticipantHost
{
public:
    TParticipantHost() = default;
    TParticipantHost(const TParticipantHost&) = delete;
    TParticipantHost& operator=(const TParticipantHost&) = delete;
    virtual ~TParticipantHost() = default;

    // The product-group switch for the group chosen in cbGrupp: every window
    // refreshes its group-dependent lists.
    virtual void cbGruppSelect() = 0;
    // The organisation's name by its INN (empty when none is found).
    virtual QString SearchNameFromINN(const QString& inn) = 0;

    QComboBox* cbGrupp = nullptr;
    QLineEdit* INN_CZ = nullptr;
    QLineEdit* edPolz = nullptr;
};
