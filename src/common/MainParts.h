#pragma once
#include "common/AppSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace platform {
class StringGrid;
} // namespace platform

// The main window is composed of parts: each subsystem's slice of it (its tab's
// controls, build routine, start-up reads and handlers) is a class in the
// subsystem's folder that derives virtually from this one, and TMarkirovka derives
// from all of them. This class holds what every part reads: the controls of the
// frame, which TMarkirovka builds, and the main window's routines that the parts
// call, which TMarkirovka implements. A part includes this header, never the main
// window's.
class TMainParts
{
public:
    TMainParts() = default;
    TMainParts(const TMainParts&) = delete;
    TMainParts& operator=(const TMainParts&) = delete;
    virtual ~TMainParts() = default;

    // The main window: parent of the parts' hidden controls, windows and dialogs.
    virtual QWidget* mainForm() = 0;
    // Fits and aligns both code grids: widths, hidden empty columns, titles row.
    virtual void CorrektColumn() = 0;
    // Fits one column of any string grid to its widest cell.
    virtual void AutoSizeGridColumn(platform::StringGrid* grid, int col) = 0;
    // Clears the code grid and the fields that depend on it.
    virtual void btnClearClick() = 0;
    // Enables the commands that fit the grid's content and the operator token.
    virtual void refreshCommandState() = 0;
    // The product-group switch for the group chosen in cbGrupp: every window
    // refreshes its group-dependent lists.
    virtual void cbGruppSelect() = 0;
    // The organisation's name by its INN (empty when none is found).
    virtual QString SearchNameFromINN(const QString& inn) = 0;
    // Asks for a row range of the code grid (numbers from 1) in the range window,
    // which proposes first..last; true, with the chosen range in first and last,
    // when the user confirmed it.
    virtual bool askRowRange(int& first, int& last) = 0;
    // Shows the window that splits the loaded code file into parts; the number of
    // parts written, 0 when the window was closed without splitting.
    virtual int splitCodeFile() = 0;
    // "Проверить статус кодов": the operator's status of every code of the grid.
    virtual void btnCheckClick() = 0;
    // Finds the repeated texts of a column of `grid`, adding one to `count` for each,
    // and deletes the repeats (asking about each when `ask`).
    virtual void SortKode(platform::StringGrid* grid, int col, bool ask, int& count) = 0;
    // Removes one row (0-based) of any string grid.
    virtual void DeleteARow(platform::StringGrid* grid, int row) = 0;
    // "Просмотр КМ в упаковках": the packages' contents replace the grid.
    virtual void nViwAgregatClick() = 0;
    // The label of one SSCC (20 digits) through the label template file, in the
    // preview: the user-template report in its SSCC mode.
    virtual void showSsccLabel(const QString& templateFile, const QString& sscc) = 0;
    // The first label number of the print tab.
    virtual void setFirstLabelNumber(const QString& number) = 0;
    // "Сохранить таблицу в Excel": the whole grid with its titles as an xlsx workbook.
    virtual void sbSaveXlsxClick() = 0;
    // "Импорт таблицы из Excel": a column of codes or a table into the grid.
    virtual void Excel1Click() = 0;
    // The pre-print check of a package print list: marks the faulty rows in column 3;
    // false when printing must not go on.
    virtual bool CheckAgregatPrint() = 0;
    // The ordinary label print of the print tab over the code grid.
    virtual void sbPrintCsvClick() = 0;
    // Cancels the GTIN withdrawal of the receipt through the session window.
    virtual void LK_GTIN_RECEIPT_CANCEL(const QString& receiptId) = 0;
    // One SSCC label per code (each in its 20-digit form) through the label template
    // file, in the preview.
    virtual void showSsccLabels(const QString& templateFile, const QStringList& ssccs) = 0;
    // The labels of a package print list as one report in the preview: the SSCC
    // template for each package, the chosen layout for the contents between them. A
    // stop request ends it at the next package.
    virtual void PrepareAgregatPrint() = 0;
    // The code-file import of "Открыть файл с кодами" into the code grid.
    virtual void OpenFileExecute() = 0;
    // The commands of direct exchange with the operator shown (a token is held) or
    // hidden with the token dropped.
    virtual void GoodToken() = 0;
    virtual void BadToken() = 0;
    // The tab "Ввод в оборот" shown for codes that are still to be introduced: in the
    // children's clothing group with the kind "Маркировка остатков".
    virtual void showIntroductionOfRemains() = 0;
    // The tab "Печать кодов" shown.
    virtual void showPrintTab() = 0;
    // A code picked in a product group's TN VED picker: into the main window's TN VED
    // edits, each with the hint (the parent node's text, two blanks, the node's text).
    virtual void setPickedTnVed(const QString& code, const QString& hint) = 0;

    // An open dialog of one file starting in the folder remembered under `folderKey`,
    // which then remembers the chosen file's folder; empty when cancelled.
    virtual QString askFileToOpen(const QString& caption, const QString& filter,
                                  const AppSettings::Key& folderKey) = 0;
    // A UPD file (a marketplace's or our own) into the outgoing UPD window: its whole
    // text becomes Shoes::DataText, and the window is shown modally as a draft of the
    // source `key` ("xmlWB", "xmlOZ", "xmlDM").
    virtual void showUpdFile(const QString& fileName, const QString& key) = 0;

    // The volume-sort grid sgOSU (rows from 1: quantity, GTIN, name) and the
    // shipment tab's receiver INN edit INN_Resiv, as the outgoing UPD window reads
    // them; null where the main window has no such part.
    virtual platform::StringGrid* osuGrid() { return nullptr; }
    virtual QLineEdit* receiverInnEdit() { return nullptr; }
    // The shipment tab's document number DocNamber and date DateDoc, which the outgoing
    // UPD window takes as its own; null where the main window has no such part.
    virtual QLineEdit* docNumberEdit() { return nullptr; }
    virtual QDateEdit* docDateEdit() { return nullptr; }
    // The shipment tab's receiver name edName_Resiv, and that tab brought to the front;
    // null and nothing where the main window has no such part.
    virtual QLineEdit* receiverNameEdit() { return nullptr; }
    virtual void showShipmentTab() {}

    // Participant panel.
    QComboBox* cbGrupp = nullptr;
    QLineEdit* INN_CZ = nullptr;
    QLineEdit* edPolz = nullptr;

    // Beside the tabs: the symbol of the current code, the tail switch.
    QLabel* imgBarcode = nullptr;
    QCheckBox* cbTail = nullptr;

    // Code grid and its header.
    platform::StringGrid* sgKodZ = nullptr;
    platform::StringGrid* sgKod = nullptr;
    // The number of codes in the grid.
    QLabel* lbItog = nullptr;

    // Status and progress.
    QStatusBar* sBar = nullptr;
    QLabel* sBarPanel0 = nullptr;
    QLabel* sBarPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Normally hidden: the seconds left of a rate-limit wait.
    QPlainTextEdit* mSleep = nullptr;
};

// The main window's parts, for the windows that read its shared controls (the
// participant INN, the group, the grids); set while the main window exists, null
// before it is created and after it is destroyed.
inline TMainParts* MainParts = nullptr;

// Puts set codes (code lines with their tails) into the sets grid of the tab "Наборы",
// shows that tab and checks the sets; installed by the part that owns that grid while
// it exists.
inline std::function<void(const QStringList& codeLines)> ShowSetCodes;

// Shows the GTIN description editor modally on one product (its GTIN put into the
// editor's GTIN edit); installed by the printing part that owns the editor.
inline std::function<void(const QString& gtin)> ShowGtinEditor;
