#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Корректировка": the TN VED code, the permit document, the expiry and
// veterinary panels the groups have, and the send button.
class TCorrectionTab : public virtual TMainParts
{
public:
    // Builds the tab as the next page of `pages`.
    void buildCorrectionTab(QTabWidget* pages);
    // The group switch: the group's permit documents and panels.
    void applyCorrectionGroup(const GroupTables::Layout& layout);

    QWidget* tsKorrekt = nullptr;
    QWidget* pDeclaration = nullptr;
    QComboBox* cbVidDocKorr = nullptr;
    QLineEdit* edNameDokKorr = nullptr;
    QDateEdit* dtpDateSertKorr = nullptr;
    QWidget* pSrokGodnKor = nullptr;
    QWidget* pVsdKor = nullptr;
    QPushButton* sbSpravTNVed = nullptr;
    QPushButton* cbCisChange = nullptr;
};
