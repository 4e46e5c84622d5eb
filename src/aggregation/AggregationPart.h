#pragma once
#include "common/MainParts.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The controls of the package tab ("Формирование упаковки") and the ATK tab that
// the command enabling and the direct-exchange switches set by name: the action
// list, the send, request, print and distribution buttons. Their work comes with
// the packages' own windows.
class TAggregationPart : public virtual TMainParts
{
public:
    // Fills the tabs TabSheet6 and TabSheet9 of `pages` (found by name).
    void buildAggregationCommands(QTabWidget* pages);
    // Position of the action list; 0 is "Создание единичной упаковки".
    int actionSsccPosition() const;
    // The package operation: "Изъятие" offers to empty every package of the table,
    // "Добавление" withdraws that offer.
    void cbTipOperazChange();

    QWidget* pActionSSCC = nullptr;
    QComboBox* cbActionSSCC = nullptr;
    // Package type; the group switch rebuilds it.
    QComboBox* cbTypeUpak = nullptr;
    QPushButton* btnAgregat = nullptr;
    QPushButton* btnSSCCGet = nullptr;
    QPushButton* bDivSScc = nullptr;
    QPushButton* bDivKitu = nullptr;
    QPushButton* sbPrintAllSSCC = nullptr;
    QPushButton* sbSaveSsccExcel = nullptr;
    QComboBox* cbTipOperaz = nullptr;
    QWidget* pKillAll = nullptr;
    QCheckBox* cbKillAll = nullptr;
    QPushButton* sbCheckSSCC = nullptr;
    QPushButton* sbATK_XML = nullptr;
    QPushButton* btnATK = nullptr;
    QPushButton* sbAtkGet = nullptr;
};
