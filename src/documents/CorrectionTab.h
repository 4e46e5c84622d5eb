#pragma once
#include "common/CodeGridHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "documents/Correction.h"
#include "documents/GroupTables.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// The tab "Корректировка": the attributes of known codes to correct (TN VED,
// production and expiry dates, emission type, VSD, permit documents), the table of
// permit documents and the send button.
class TCorrectionTab : public virtual TMainWindowHost,
                       public virtual TCodeGridHost,
                       public virtual TParticipantHost
{
public:
    // Builds the tab as the next page of `pages`.
    void buildCorrectionTab(QTabWidget* pages);
    // The group switch: the group's permit documents and panels.
    void applyCorrectionGroup(const GroupTables::Layout& layout);

    // Each box shows the control of its attribute while ticked.
    void cbTnvedKorClick();
    void ckbTipEmicKorClick();
    void cbDatePrKorClick();
    void cbSrokGodnKorClick();

    // The permit-document table.
    void sbAddSertClick();
    // The permit document of the tab looked up in the operator's register.
    void sbSearchRDClick();
    void cbClearSgrClick();
    void sbDelSgrClick();
    // Adds the entered permit document without a message unless its number is empty
    // or listed already.
    void FillSgSert();
    // Remembers the entered permit document for the participant.
    void SaveSertKorr();

    // Checks the correction; shows its own messages. The values that passed, which the
    // document is built from, or nothing.
    std::optional<Correction::Fields> CheckKorr();
    // Builds and sends the correction.
    void cbCisChangeClick();

    Correction::Fields correctionFields() const;
    const Correction::PermitTable& permits() const { return m_permits; }

    QWidget* tsKorrekt = nullptr;
    QCheckBox* cbTnvedKor = nullptr;
    QLineEdit* edTnVedKorr = nullptr;
    QPushButton* sbSpravTNVed = nullptr;
    QCheckBox* ckbTipEmicKor = nullptr;
    QComboBox* cbTipEmisKor = nullptr;
    QCheckBox* cbDatePrKor = nullptr;
    QDateEdit* dtpDatePrKor = nullptr;
    QWidget* pSrokGodnKor = nullptr;
    QCheckBox* cbSrokGodnKor = nullptr;
    QDateEdit* dtpSrokGodnKor = nullptr;
    QWidget* pVsdKor = nullptr;
    QLineEdit* TntEdit1 = nullptr;
    QWidget* pDeclaration = nullptr;
    QComboBox* cbVidDocKorr = nullptr;
    QLineEdit* edNameDokKorr = nullptr;
    QDateEdit* dtpDateSertKorr = nullptr;
    QPushButton* sbAddSert = nullptr;
    QPushButton* sbSearchRD = nullptr;
    QWidget* pTabSert = nullptr;
    platform::StringGrid* sgSert = nullptr;
    QPushButton* cbClearSgr = nullptr;
    QPushButton* sbDelSgr = nullptr;
    QGroupBox* rgSert = nullptr;
    std::array<QRadioButton*, 2> rgSertItems{};
    QPushButton* cbCisChange = nullptr;

private:
    // Shows the table's rows in sgSert.
    void showPermits();
    Correction::PermitTable m_permits;
};
