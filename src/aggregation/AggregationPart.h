#pragma once
#include "common/MainParts.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The package tab ("Формирование упаковки") and the ATK tab, with the controls that
// the command enabling and the direct-exchange switches set by name: the action
// list, the send, request, print and distribution buttons. Their work comes with
// the packages' own windows.
class TAggregationPart : public virtual TMainParts
{
public:
    // Builds the package tab TabSheet6 as the next page of `pages`.
    void buildPackageTab(QTabWidget* pages);
    // Builds the ATK tab TabSheet9 as the next page of `pages`.
    void buildAtkTab(QTabWidget* pages);
    // The group switch: the group's package types, the second one chosen.
    void fillPackageTypes(const QStringList& types);
    // Position of the action list; 0 is "Создание единичной упаковки".
    int actionSsccPosition() const;
    // The package operation: "Изъятие" offers to empty every package of the table,
    // "Добавление" withdraws that offer.
    void cbTipOperazChange();

    QWidget* TabSheet6 = nullptr;
    QWidget* TabSheet9 = nullptr;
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
