#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

#include <QChar>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tabs of applying codes: "Нанесение" (the utilisation report with its expiry,
// place-of-activity and alcohol fields), "Шаблон Excel" and "Фасовка", which share
// the switch of the packing characteristics (pAddFasovka on the first, cbAddFasovka
// on the last).
class TUtilisationTabs : public virtual TMainParts
{
public:
    // Builds the three tabs as the next pages of `pages`.
    void buildUtilisationTabs(QTabWidget* pages);
    // The group switch: the base state, then the group's changes.
    void applyUtilisationGroup(const GroupTables::Layout& layout);
    // The place of activity by the kind of participant: an organisation has the KPP
    // beside a narrower FIAS list.
    void sizeUtilisationPlace(bool organisation);

    // The expiry kind: the alcohol content for the chemistry group.
    void cbVidSrokSelect();
    // Key filter of the alcohol content: at most one point and one digit after it.
    void edAlkKeyPress(QChar& key);

    QWidget* tsUtilisation = nullptr;
    QWidget* tsShablon = nullptr;
    QWidget* tsFasovka = nullptr;

    // Tab "Нанесение".
    QComboBox* cbRep = nullptr;
    QLabel* pReportStatus = nullptr;
    QPushButton* sbKvitance = nullptr;
    QComboBox* cbTipKod = nullptr;
    QWidget* pSrokGodn = nullptr;
    QComboBox* cbVidSrok = nullptr;
    QLineEdit* edSrokDay = nullptr;
    QLabel* lbProduce = nullptr;
    QDateEdit* dtpProduce = nullptr;
    QDateEdit* dtpSrokGodn = nullptr;
    QWidget* pFias = nullptr;
    QComboBox* acbFias = nullptr;
    QWidget* pAdresVib = nullptr;
    QWidget* pFiasUtil = nullptr;
    QComboBox* acbFiasUtil = nullptr;
    QWidget* pKppUtil = nullptr;
    QComboBox* acbKppUtil = nullptr;
    QComboBox* acbAdresUtil = nullptr;
    QWidget* pNambers = nullptr;
    QWidget* pAddFasovka = nullptr;
    QComboBox* cbBrak = nullptr;
    QWidget* pAlk = nullptr;
    QLineEdit* edAlk = nullptr;
    QPushButton* sbOtchet = nullptr;
    QCheckBox* cbCheckUtil = nullptr;

    // Tab "Фасовка".
    QCheckBox* cbAddFasovka = nullptr;
};
