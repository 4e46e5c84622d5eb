#pragma once
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "documents/GroupTables.h"
#include "documents/Return.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Возврат в оборот": the return type and its document, the codes sold
// through the participant's own receipts, and the rows that create the return file
// and send it to the operator.
class TReturnTab : public virtual TMainWindowHost,
                   public virtual TCodeGridHost,
                   public virtual TParticipantHost,
                   public virtual TCommandStateHost
{
public:
    // Builds the tab as the next page of `pages`.
    void buildReturnTab(QTabWidget* pages);
    // The group switch: the tab is hidden for the groups without returns.
    void applyReturnGroup(const GroupTables::Layout& layout);

    // The return type sets the tab's panels.
    void cbTipDokReturnChange();
    // "Выбывшие по чекам": the codes sold through the participant's own receipts, by
    // the return's sale kind and up to its date, into the code grid.
    void sbSaleClick();
    // The paid switch of a distance-sale return: the document panels with it.
    void cbCostRetClick();
    // The name panel only for the document kind "Прочее".
    void cbVidDokReturnChange();
    // Showing the tab: a marketplace report keeps only its return rows.
    void tsReturnShow();
    // The checks before sending or writing: the values that passed them, which the
    // document is built from, or nothing.
    std::optional<Return::Fields> CheckReturn();
    // Sends the return document of the grid's codes after the user confirms it.
    void sbReturnClick();
    // Writes the return file of the grid's codes.
    void sbReturnXMLClick();

    QWidget* tsReturn = nullptr;
    QComboBox* cbTipDokReturn = nullptr;
    QWidget* pVidRet = nullptr;
    QComboBox* cbVidDokReturn = nullptr;
    QWidget* pDokRet = nullptr;
    QLabel* lbNameDocRet = nullptr;
    QLineEdit* edNameDokRet = nullptr;
    QLineEdit* edDokNumberReturn = nullptr;
    QDateEdit* DateReturn = nullptr;
    QWidget* pDopRet = nullptr;
    QWidget* pCostRet = nullptr;
    QCheckBox* cbCostRet = nullptr;
    QPushButton* sbSale = nullptr;
    QPushButton* sbReturnXML = nullptr;
    QPushButton* sbReturn = nullptr;
};
