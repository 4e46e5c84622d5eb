#pragma once
#include "common/MainParts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The volume-sort mode ("Объемно-сортовой учет"), which the shipment and withdrawal
// tabs share: the panel under the code grid with its grid of GTINs and its tools,
// and the withdrawal tab's mode switch that the shipment tab's switch turns on.
class TVolumeSortPart : public virtual TMainParts
{
public:
    // The panel under the code grid, hidden until the mode is on.
    QWidget* buildVolumeSortPanel();
    // The withdrawal tab's switch "Сортовой учет (ОСУ)" on `page`, hidden and
    // disabled: the mode is switched on from the shipment tab.
    QWidget* buildVolumeSortSwitch(QWidget* page);
    // The mode on (the switch ticked, the panel shown at its height from
    // [Application] hOsu) or off.
    void showVolumeSort(bool on);
    // The group switch: the mode off and its switch hidden.
    void resetVolumeSort();

    // Empties the volume-sort grid: no fixed rows or columns, one cell, no grid
    // lines, hidden columns; hides its row tools and search, empties its caption,
    // and updates the commands.
    void ClearSgOsu();
    // The mode is on and the volume-sort grid holds a GTIN in row 1, column 2.
    bool volumeSortHasValue() const;

    // The withdrawal tab's switch.
    QWidget* pSposobOSU = nullptr;
    QCheckBox* cboxOSU = nullptr;

    // Volume-sort panel.
    QWidget* pOSU = nullptr;
    platform::StringGrid* sgOSU = nullptr;
    platform::StringGrid* osuGrid() override { return sgOSU; }
    QLabel* lbNameTab = nullptr;
    QWidget* pSearchOsu = nullptr;
    QLineEdit* edSearchOSU = nullptr;
    QPushButton* sbSaveGtinXls = nullptr;
    QPushButton* sbOpenXls = nullptr;
    QPushButton* sbClearZ = nullptr;
    QPushButton* sbDelString = nullptr;
    QPushButton* sbMyGtin = nullptr;
    QPushButton* sbKmOsu = nullptr;
    QPushButton* sbSkladOSU = nullptr;

private:
    void emptyVolumeSortGrid();
};
