#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"
#include "documents/GroupTables.h"
#include "documents/PlaceFields.h"
#include "documents/ReportList.h"
#include "documents/UtilisationReports.h"

#include <QChar>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
namespace platform {
class StringGrid;
}

// The tabs of applying codes: "Нанесение" (the utilisation and dropout reports with
// their expiry, place-of-activity and alcohol fields, the list of sent reports, their
// status and receipts), "Шаблон Excel" and "Фасовка", which share the switch of the
// packing characteristics (pAddFasovka on the first, cbAddFasovka on the last).
class TUtilisationTabs : public virtual TMainWindowHost,
                         public virtual TCodeGridHost,
                         public virtual TCodeGridCommands,
                         public virtual TParticipantHost,
                         public virtual TProgressHost,
                         public virtual TCommandStateHost
{
public:
    // Registers the packing list's kind of the code grid, and empties it when it goes.
    TUtilisationTabs();
    virtual ~TUtilisationTabs();

    // Builds the three tabs as the next pages of `pages`.
    void buildUtilisationTabs(QTabWidget* pages);
    // The group switch: the base state, then the group's changes.
    void applyUtilisationGroup(const GroupTables::Layout& layout);
    // The place of activity by the kind of participant: an organisation has the KPP
    // beside a narrower FIAS list.
    void sizeUtilisationPlace(bool organisation);
    // After every change of the main window's page: the code grid is edited on
    // "Фасовка" only.
    void PageControl1Change(QWidget* page);

    // ---- the reports (UtilisationSend.cpp)
    void sbOtchetClick();
    void cbOtchetChange();
    bool CheckUtil();
    bool CheckKodUtil();
    bool CheckStatusUtil();
    QString JsonUtil();
    QString JsonDivisionMark();
    QString DropoutJson();
    // The bodies of the template reports, one per part of the grid.
    QStringList utilReportBodies() const;
    // Sends the template reports' bodies: the message counts the parts taken and refused.
    void SendUtilReports(const QStringList& bodies);
    // The expiry date.
    void cbVidSrokSelect();
    void edSrokDayExit();
    void edSrokDayKeyPress(QChar& key);
    void dtpProduceChange();
    // Start-up: the last expiry choice of the participant.
    void ReadUtilIni();
    // Key filter of the alcohol content: at most one point and one digit after it.
    void edAlkKeyPress(QChar& key);

    // ---- status and receipts (UtilisationReceipts.cpp)
    void tmOtchetTimer();
    void CheckReportStatus();
    void sbStatusReportClick();
    void sbKvitanceClick();
    void cbRepDropDown();
    void sbWievKvitClick();
    void cbRepSelect();
    // Polling of the last report starts: the buttons that would compete are disabled.
    void startPolling();
    // The buttons polling disables, enabled again.
    void endPolling();

    // ---- small handlers of the tab (UtilisationSend.cpp)
    // The production date: a day after tomorrow is refused and reset to today.
    void dtpProduceCloseUp();
    void cbTipKodSelect();
    void cbAddFasovkaClick();

    // ---- packing characteristics, tab "Фасовка" (UtilisationPacking.cpp)
    void sbStartPXClick();
    void cbActionPXSelect();
    void cbTipCharaktSelect();
    void sbShablonSaveClick();
    void sbShablonOpenClick();
    void edVolumeUtilKeyPress(QChar& key);
    void cbDivCodeClick();
    void sbAddBigCodeClick();
    // Manual entry into column 3 of the code grid in packing mode.
    void sgKodSetEditText(int col, int row);
    void sgKodSelectCell(int col, int row);
    void sgKodExit();
    // Column 3 of one row applied to its tail.
    void SetFasovkaRow(int row);
    // The cell last edited in packing mode; -1 when none waits to be applied.
    int EditRow = -1;
    int EditCol = -1;
    // The code grid's connections of packing mode; called once the grid exists.
    void connectPackingGrid();

    // ---- the utilisation template, tab "Шаблон Excel" (UtilisationTemplate.cpp)
    void FillSgUtil();
    void SaveShablonUtil();
    void SpeedButton1Click();
    void SpeedButton3Click();
    bool LoadShablonUtil(const QString& fileName);
    void TitleSgUtil();
    bool CheckShablonUtil();

    // ---- places of activity (UtilisationPlaces.cpp)
    void bbMyModUtilClick();
    void ClearModUtil();
    void bbAddModUtilClick();
    void acbAdresUtilSelect(int position);
    void acbKppUtilSelect(int position);
    void bbGetFiasClick();
    void bbMyFiasClick();
    bool GetFiasId(const QString& address);
    PlaceFields utilisationPlace() const { return {acbFiasUtil, acbKppUtil, acbAdresUtil}; }

    // The place fields of both tabs: emptied, and loaded from the settings. The whole
    // document part provides them.
    virtual void ClearModFields() = 0;
    virtual void ReadModIni() = 0;
    // Lays out the KPP panels for the participant.
    virtual void ChangeYUL_FL() = 0;
    // Opens the dialog for a new place with the tab's address.
    virtual void openModDialog(const QString& address) = 0;
    // Makes "Ввод в оборот" the active page.
    virtual void showIntroduction() = 0;

    QWidget* tsUtilisation = nullptr;
    QWidget* tsShablon = nullptr;
    QWidget* tsFasovka = nullptr;
    QTabWidget* pages = nullptr;

    // Tab "Нанесение".
    QComboBox* cbOtchet = nullptr;
    QWidget* pKvit = nullptr;
    QCheckBox* sbWievKvit = nullptr;
    QComboBox* cbRep = nullptr;
    QLabel* pReportStatus = nullptr;
    QPushButton* sbStatusReport = nullptr;
    QPushButton* sbKvitance = nullptr;
    QLineEdit* edStatUtil = nullptr;
    QTimer* tmOtchet = nullptr;
    QWidget* pTipStatus = nullptr;
    QComboBox* cbTipKod = nullptr;
    QWidget* pSrokGodn = nullptr;
    QComboBox* cbVidSrok = nullptr;
    QLineEdit* edSrokDay = nullptr;
    QLabel* lbProduce = nullptr;
    QDateEdit* dtpProduce = nullptr;
    QDateEdit* dtpSrokGodn = nullptr;
    QWidget* pFias = nullptr;
    QComboBox* acbFias = nullptr;
    QPushButton* bbGetFias = nullptr;
    QWidget* pAdresVib = nullptr;
    QComboBox* edAdresVib = nullptr;
    QComboBox* edKPP = nullptr;
    QPushButton* bbMyFias = nullptr;
    QWidget* pFiasUtil = nullptr;
    QComboBox* acbFiasUtil = nullptr;
    QWidget* pKppUtil = nullptr;
    QComboBox* acbKppUtil = nullptr;
    QComboBox* acbAdresUtil = nullptr;
    QPushButton* bbMyModUtil = nullptr;
    QPushButton* bbAddModUtil = nullptr;
    QWidget* pNambers = nullptr;
    QLineEdit* edPart = nullptr;
    QLineEdit* edSer = nullptr;
    QWidget* pAddFasovka = nullptr;
    QWidget* pBrak = nullptr;
    QComboBox* cbBrak = nullptr;
    QWidget* pAlk = nullptr;
    QLineEdit* edAlk = nullptr;
    QPushButton* sbOtchet = nullptr;
    QCheckBox* cbCheckUtil = nullptr;

    // Tab "Шаблон Excel".
    platform::StringGrid* sgUtil = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton3 = nullptr;

    // Tab "Нанесение": the switch of the packing characteristics.
    QCheckBox* cbAddFasovka = nullptr;
    // Tab "Фасовка".
    QComboBox* cbTipCharakt = nullptr;
    QLineEdit* edVolumeUtil = nullptr;
    QLabel* lbVolumeUtil = nullptr;
    QComboBox* cbActionPX = nullptr;
    QPushButton* sbStartPX = nullptr;
    QPushButton* sbShablonSave = nullptr;
    QPushButton* sbShablonOpen = nullptr;
    QCheckBox* cbDivCode = nullptr;
    QWidget* pBigKode = nullptr;
    QLineEdit* edBigCode = nullptr;
    QPushButton* sbAddBigCode = nullptr;
    // The scales: built, hidden and without handlers.
    QWidget* pScale = nullptr;
    QPushButton* sbGetWeight = nullptr;
    QPushButton* sbNil = nullptr;
    QPushButton* sbTara = nullptr;
    QPushButton* sbScaleEdit = nullptr;
    QLabel* lbWeight = nullptr;
    QCheckBox* cbAvtoObmen = nullptr;
    QComboBox* cbScaleName = nullptr;
    QComboBox* ScaleCOM = nullptr;
    QPushButton* bbOpen = nullptr;
    QPushButton* bbClose = nullptr;
    QLineEdit* edRealW = nullptr;
    QCheckBox* cbNoPrint = nullptr;

protected:
    // The codes of the grid (columns 1 and 2).
    QList<UtilisationReports::Code> gridCodes() const;
    UtilisationReports::Expiry expiryKind() const;
    // The body of one single report, built from the tab as it is now.
    QString singleBody(bool dropout);
    // Sends one single report's body and follows it as the kind says.
    void sendSingle(bool dropout, const QString& body);
    // The question after an accepted report; OK starts the polling.
    void askForReceipt(bool dropout, const QString& reportId, const QString& status);

    ReportList::Polling m_polling;

private:
    void buildPackingTab();
    void buildTemplateTab();
    // The characteristic chosen in cbTipCharakt.
    int packingKind() const;
    // Both code grids get at least `count` columns.
    void widenGrids(int count);
    // Packing mode: the code grid holds characteristics and column 3 is edited.
    void startPackingMode();
};
