#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/LabelPrintHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The package tab ("Формирование упаковки") and the ATK tab of the main window:
// aggregation, transformation and disaggregation documents for the codes of the
// grid or a mass-aggregation workbook, SSCC generation and the SSCC label, and the
// ATK documents. The handlers of each tab live in their own file (PackageTab.cpp,
// SsccTab.cpp, AtkTab.cpp); the documents and codes are built by the window-free
// AggregationDocs, Sscc and Atk.
class TAggregationPart : public virtual TCodeGridHost,
                         public virtual TCodeGridCommands,
                         public virtual TParticipantHost,
                         public virtual TProgressHost,
                         public virtual TCommandStateHost,
                         public virtual TLabelPrintHost
{
public:
    // Registers the package kinds of the code grid, and empties them when it goes.
    TAggregationPart();
    virtual ~TAggregationPart();

    // Builds the package tab TabSheet6 as the next page of `pages`.
    void buildPackageTab(QTabWidget* pages);
    // Builds the ATK tab TabSheet9 as the next page of `pages`.
    void buildAtkTab(QTabWidget* pages);
    // The group switch: the group's package types, the second one chosen.
    void fillPackageTypes(const QStringList& types);
    // Position of the action list; 0 is "Создание единичной упаковки".
    int actionSsccPosition() const;

    // ---- documents of the package tab (PackageTab.cpp)
    void cbAgregatChange();
    void cbTypeUpakChange();
    // The package operation: "Изъятие" offers to empty every package of the table,
    // "Добавление" withdraws that offer.
    void cbTipOperazChange();
    void sbManyAgrClick();
    // Reads the workbook's sheets into CBAgr and loads the first (the chosen file).
    void openAggregationBook(const QString& path);
    void CBAgrSelect();
    bool CheckAgregat();
    void btnAgregatClick();
    bool GetUpakContent();
    bool CheckStatusUpak();
    void RemoveFromUpak();
    void ClearMassKitu();
    // Number of distinct package codes of the aggregation table.
    int CountPackages() const;
    void JsonAgregat();
    void JsonAgregatMany();
    void SendAgregatEach();
    void JsonReagregat();
    void JsonDisagregat();
    // The package code field under "Трансформация": a package code of 18 or 20
    // characters replaces the grid by its contents. Entering, leaving and selecting run
    // it unless that package was just listed; the Enter key (cbATKKeyPress) always.
    void cbATKEnter();
    void cbATKKeyPress();

    // ---- SSCC codes (SsccTab.cpp)
    void btnSSCCRndClick();
    void sbGenerateClick();
    // True when the parameters were valid and stored.
    bool btnSaveSSCCClick();
    void cbClearSSCCClick();
    void sbPrintSSCCClick();
    // The SSCC label template beside the settings, written from the built-in one
    // when it is missing; false, with the reason shown, when it cannot be written.
    bool CheckSSCC();
    void sbCheckSSCCClick();
    void btnSSCCGetClick();
    // The operator's packages of `type` into `box`, the first chosen; false, with the
    // message said, when there are none (`none`) or the request failed.
    bool fillPackageList(const QString& type, const QString& none, QComboBox* box);
    void cbKillAllClick();
    void cbActionSSCCSelect();
    void cbHelpAgregationClick();
    void edGCPChange();
    void edNmSSCCChange();
    // The label template file of SSCC labels.
    static QString ssccTemplateFile();

    // ---- package files and code distribution (PackageFilesTab.cpp)
    void sbOpenUpakClick();
    void bDivKituClick();
    void bDivSSccClick();
    void sbTsdAgrClick();
    void sbSaveSsccExcelClick();
    void sbSaveKiguXlsClick();

    // ---- package label printing (PrintJobTab.cpp)
    // "Подготовить для распечатки" asks for the order and makes the print list;
    // "Распечатать все этикетки" checks and prepares the whole job.
    void sbStartPrintClick();
    void sbPrintAllSSCCClick();
    void sbStopPrintClick();

    // ---- ATK (AtkTab.cpp)
    void cBoxATKChange();
    bool CheckATK();
    void SaveAtkXml();
    void sbATK_XMLClick();
    void btnATKClick();
    void sbAtkGetClick();
    void cbATK_AChange();
    void cbATK_AKeyPress();
    void JsonAtkAggregation();
    void JsonAtkTransformation();
    void JsonAtkDisaggregation();

    // ---- package tab
    QWidget* TabSheet6 = nullptr;
    QWidget* pActionSSCC = nullptr;
    QComboBox* cbActionSSCC = nullptr;
    QPushButton* cbHelpAgregation = nullptr;
    QWidget* pVidAgregat = nullptr;
    QComboBox* cbAgregat = nullptr;
    QWidget* pTipUpak = nullptr;
    // Package type; the group switch rebuilds it.
    QComboBox* cbTypeUpak = nullptr;
    QWidget* pSSCC = nullptr;
    QLabel* lbSsCc = nullptr;
    QLineEdit* edSSCC = nullptr;
    QPushButton* btnSSCCRnd = nullptr;
    QPushButton* sbPrintSSCC = nullptr;
    QPushButton* cbClearSSCC = nullptr;
    QWidget* pSSccCreate = nullptr;
    QLineEdit* edGCP = nullptr;
    QComboBox* cbRSScc = nullptr;
    QLineEdit* edNmSSCC = nullptr;
    QPushButton* btnSaveSSCC = nullptr;
    QWidget* pKITU = nullptr;
    QComboBox* cbATK = nullptr;
    QPushButton* btnSSCCGet = nullptr;
    QWidget* pTipAgregat = nullptr;
    QComboBox* cbTipOperaz = nullptr;
    QWidget* pKillAll = nullptr;
    QCheckBox* cbKillAll = nullptr;
    QWidget* pOpenXlsTsd = nullptr;
    QPushButton* sbManyAgr = nullptr;
    QPushButton* sbTsdAgr = nullptr;
    QComboBox* CBAgr = nullptr;
    QWidget* pOpenCsvAgr = nullptr;
    QWidget* pSSCCxxx = nullptr;
    QWidget* pGenerateSSCC = nullptr;
    QPushButton* sbGenerate = nullptr;
    QPushButton* sbCheckSSCC = nullptr;
    QLineEdit* edKolSSCC = nullptr;
    QWidget* pDivide = nullptr;
    QPushButton* bDivSScc = nullptr;
    QLineEdit* edDivSScc = nullptr;
    QWidget* pPrintSSCC = nullptr;
    QPushButton* sbPrintAllSSCC = nullptr;
    QWidget* pSaveXlsx = nullptr;
    QPushButton* sbSaveSsccExcel = nullptr;
    QWidget* pMassKitu = nullptr;
    QLabel* pColKITU = nullptr;
    platform::StringGrid* sgKitu = nullptr;
    QWidget* pKituAll = nullptr;
    QWidget* pDivKitu = nullptr;
    QPushButton* bDivKitu = nullptr;
    QLineEdit* edDivKitu = nullptr;
    QWidget* pSaveKiguXls = nullptr;
    QPushButton* sbSaveKiguXls = nullptr;
    QPushButton* sbOpenUpak = nullptr;
    QWidget* pParamPrint = nullptr;
    QPushButton* sbStartPrint = nullptr;
    QWidget* pStopPrint = nullptr;
    QPushButton* sbStopPrint = nullptr;
    QPushButton* btnAgregat = nullptr;

    // ---- ATK tab
    QWidget* TabSheet9 = nullptr;
    QComboBox* cBoxATK = nullptr;
    QPushButton* sbATK_XML = nullptr;
    QPushButton* btnATK = nullptr;
    QWidget* pKodATK = nullptr;
    QComboBox* cbATK_A = nullptr;
    QPushButton* sbAtkGet = nullptr;
    QWidget* pTipATK = nullptr;
    QComboBox* cbTipATK = nullptr;

private:
    // Gives a panel of the tab the height the layout asks for. A panel cut down to a
    // strip (one pixel when collapsed) keeps its controls where they stood, so the
    // strip clips them instead of squeezing them.
    static void setPanelHeight(QWidget* panel, int height);
    // A button of the width the layout asks for, or wider when its caption needs it.
    static void setButtonWidth(QPushButton* button, int width);
    void connectPackageTab();
    void connectSsccControls();
    // Fills edGCP, cbRSScc and edNmSSCC from the stored parameters (INN given).
    void showStoredSsccParams();
    // The GCP check of the generators; false after its message.
    bool checkTypedGcp();
    // Shows pKillAll at the top of its panel with the caption.
    void showKillAll(const QString& caption);
    void connectPackageFiles();
    void connectPrintJob();
    // Writes generated SSCCs to their list file in the folder "SSCC" and says where.
    void saveSsccList(const QStringList& codes);
    // Writes a file of leftover codes into the folder "SSCC"; its full path, or empty
    // (with the failure said) when it could not be written.
    QString saveLeftovers(const QString& fileName, const QStringList& lines, const QString& saved,
                          const QString& failed);
    // The package table of the grid's columns 1 to 3, under a proposed name.
    bool savePackageTable(const QString& proposedName, bool hourglass);
    // The codes of column 1 of every grid row, trimmed or as they stand.
    QStringList gridCodes(bool trimmed) const;
    bool isAggregationGrid() const;
    // The package code cbATKEnter listed last.
    QString m_atkListed;
    void sendDocument(const QByteArray& document, const QString& type);
};
