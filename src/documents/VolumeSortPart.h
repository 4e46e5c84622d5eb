#pragma once
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "common/ShipmentHost.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The volume-sort mode ("Объемно-сортовой учет"), which the shipment and withdrawal
// tabs share: the panel under the code grid with its grid of GTINs and its tools,
// and the withdrawal tab's mode switch that the shipment tab's switch turns on.
class TVolumeSortPart : public virtual TMainWindowHost,
                        public virtual TCodeGridHost,
                        public virtual TParticipantHost,
                        public virtual TCommandStateHost,
                        public virtual TShipmentHost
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

    // The panel's commands.
    // The grid from the operator's virtual warehouse with the product information of
    // the current group.
    void sbSkladOSUClick();
    // The grid from the participant's GTIN list "Gtin_<group>_<INN>.txt".
    void sbMyGtinClick();
    // The grid from a workbook of quantities (column A) and GTINs (column B).
    void sbOpenXlsClick();
    // Reads the workbook into the grid; false when it cannot be read.
    bool LoadXlsxOsu(const QString& path);
    // The codes of the code grid as GTIN and count rows.
    void sbKmOsuClick();
    // The grid as a workbook, or the empty template while it is empty.
    void sbSaveGtinXlsClick();
    void sbClearZClick();
    void sbDelStringClick();

    // The request of the published cards that writes the GTIN list file, run when the
    // file is missing; the program installs the session window's card-list request.
    inline static std::function<void()> requestGtinList;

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

protected:
    // The withdrawal tab's file command, which the mode keeps disabled.
    virtual void enableWithdrawalFile(bool enabled) = 0;
    // The shipment tab's switch "Объемно-сортовой учет", kept in step with cboxOSU.
    virtual void setShipmentVolumeSort(bool on) = 0;
    // The file of the participant's GTIN list beside the program; empty for an INN
    // that is not all digits, so that a typed text cannot name a file elsewhere.
    QString gtinListFile() const;

private:
    void emptyVolumeSortGrid();
    // Fits every column of the grid.
    void fitVolumeSortGrid();
    // The row tools and the search shown for a filled grid.
    void showVolumeSortTools();
    // The commands updated; the withdrawal file command off while the mode is on.
    void volumeSortCommands();
};
