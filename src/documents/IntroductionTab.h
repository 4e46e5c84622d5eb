#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"
#include "documents/GroupTables.h"
#include "documents/Introduction.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Ввод в оборот": the kind of introduction and the fields of each kind, the
// TN VED and the permit document typed or taken from the product cards, the checks,
// the document sent to the operator and the introduction file, and the tab's
// settings in [Entering].
class TIntroductionTab : public virtual TMainWindowHost,
                         public virtual TCodeGridHost,
                         public virtual TCodeGridCommands,
                         public virtual TParticipantHost,
                         public virtual TProgressHost,
                         public virtual TCommandStateHost
{
public:
    // Builds the tab as the next page of `pages`.
    void buildIntroductionTab(QTabWidget* pages);
    // The group switch: the group's kinds of introduction and permit documents.
    void applyIntroductionGroup(const GroupTables::Layout& layout);
    // The kind of introduction lays out the tab's fields; a kind newly chosen starts
    // with its switch unticked, while the main window's activation, which lays the
    // same kind out again, keeps what the user ticked.
    void cbVvodVidChange();
    // Leaving a declaration number sets its date picker from the number.
    void edFTSExit();
    void edCustomExit();
    // TN VED from the product cards instead of the field.
    void cbTnvedGSClick();

    // Checks, confirms and sends the document of the chosen kind.
    void btnGisSendVvodClick();
    // Writes the introduction file of the chosen kind.
    void btnVvodOborotXMLClick();
    // [Entering]: loaded after every group switch, saved after every send and file.
    void ReadVvodIni();
    void WriteVvodIni();
    // The grid's GTINs into the permit-document table; rows that hold a permit
    // document already are kept.
    void FillRdGtins();
    // The fill of the permit documents from the product cards into the code grid's
    // columns 17 to 19; true when every GTIN row of the table is ready.
    bool fillPermitsFromCards();
    // A column's width: its widest text, the grid's line width and 15.
    void FitColumn(platform::StringGrid* grid, int col);

    // The permit-document table's commands.
    // Every cell emptied, two rows left.
    void ClearSgRd();
    // The table as an xlsx template for the user to fill.
    void sbSaveShablonRDClick();
    // A filled template into the table; true when one was loaded.
    bool OpenShablonRD();
    void sbOpenShablonRDClick();
    // The table closed, the manual permit inputs back.
    void sbCloseTabGtinClick();
    // The permit document of the tab looked up in the operator's register.
    void sbRdInfoClick();

    // Input handlers.
    void cbAddRDClick();
    void cbSertSootvSelect();
    void cbHuChange();
    void edHuChange();
    void sbSertGSClick();
    void cbDateProdClick();
    void cbSplitFileClick();

    // The tab's values and the code grid's rows as the documents read them.
    Introduction::Fields introductionFields() const;
    std::vector<Introduction::Row> introductionRows() const;

    QWidget* tsIntroduse = nullptr;
    QComboBox* cbVvodVid = nullptr;
    // The date and TN VED panel.
    QWidget* pDateVvod = nullptr;
    QWidget* pDatePart = nullptr;
    QLabel* lbDateVvod = nullptr;
    QCheckBox* cbDateProd = nullptr;
    QDateEdit* DateVvod = nullptr;
    QWidget* pTnVed = nullptr;
    QPushButton* btnTNVED = nullptr;
    QLineEdit* edTnVED = nullptr;
    QCheckBox* cbTnvedGS = nullptr;
    // The owner or producer of a contract.
    QWidget* pHuyes = nullptr;
    QComboBox* cbHu = nullptr;
    QLabel* lbHu = nullptr;
    QLineEdit* edHu = nullptr;
    // Cross-border trade.
    QWidget* pTrans = nullptr;
    QComboBox* cbTrans = nullptr;
    QWidget* pExport = nullptr;
    QLineEdit* eExportInn = nullptr;
    QLineEdit* eNameInn = nullptr;
    QWidget* pPD = nullptr;
    QLineEdit* edPDNamber = nullptr;
    QDateEdit* PDDate = nullptr;
    // Declarations and customs.
    QWidget* pFtsVvod = nullptr;
    QLineEdit* edFTS = nullptr;
    QDateEdit* dtFTS = nullptr;
    QWidget* pImp = nullptr;
    QComboBox* cbReshTamog = nullptr;
    QLineEdit* edKodTo = nullptr;
    QWidget* pCustomProd = nullptr;
    QWidget* pCountry = nullptr;
    QComboBox* ACcbCountry = nullptr;
    QWidget* pCustomDecl = nullptr;
    QLineEdit* edCustom = nullptr;
    QDateEdit* dtCustom = nullptr;
    QCheckBox* cbAddRD = nullptr;
    // Goods received from individuals.
    QWidget* pNameTovarVvod = nullptr;
    QLineEdit* edNameTovar = nullptr;
    // The reason of an introduction with a reason.
    QWidget* pReason = nullptr;
    QComboBox* cbReasonEnt = nullptr;
    // The split of the remains document, which no layout shows.
    QWidget* pSplitFile = nullptr;
    QCheckBox* cbSplitFile = nullptr;
    QLineEdit* edSplitFile = nullptr;
    // The permit document.
    QWidget* pDopVvod = nullptr;
    QWidget* pSertVvod = nullptr;
    QLabel* lbSertSootv = nullptr;
    QComboBox* cbSertSootv = nullptr;
    QLabel* lbSertNumber = nullptr;
    QLineEdit* edSertSootv = nullptr;
    QLabel* lbSertDate = nullptr;
    QDateEdit* DateSertSootv = nullptr;
    QPushButton* sbRdInfo = nullptr;
    QCheckBox* sbSertGS = nullptr;
    // The permit-document table.
    QWidget* pTabGtin = nullptr;
    platform::StringGrid* sgRd = nullptr;
    QPushButton* sbOpenShablonRD = nullptr;
    QPushButton* sbClearRd = nullptr;
    QPushButton* sbSaveShablonRD = nullptr;
    QPushButton* sbCloseTabGtin = nullptr;
    QPushButton* btnVvodOborotXML = nullptr;
    QPushButton* btnGisSendVvod = nullptr;

private:
    QString m_kindLaidOut; // the kind of introduction the fields show

    // Puts what the check changed back into the controls and points at the field.
    void applyCheck(const Introduction::Fields& f, const Introduction::CheckResult& r);
    // The checks before the document is sent or written: the values that passed them,
    // which the document is built from (a closed question re-activates the main
    // window, whose activation may reset the tab's fields), or nothing.
    std::optional<Introduction::Fields> runCheckVvod();
};
