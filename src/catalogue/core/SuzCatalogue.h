#pragma once
#include "common/GroupForms.h"
#include "operator/SuzCardListHooks.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QToolButton;
class TSUZ_Form;

namespace platform {
class StringGrid;
}

// The order part's controls the card lists use, handed over by the program when it
// installs the catalogue part (the catalogue does not see the order folder), and the
// card form of a group caption. Null controls are skipped.
struct SuzCardListControls
{
    QComboBox* cbGtin = nullptr;                 // the order form's GTIN box
    platform::StringGrid* sgNew = nullptr;       // the new order; column 1 its GTINs
    platform::StringGrid* sgTovarShad = nullptr; // the unfiltered copy the search filters from
    QWidget* pStatusZ = nullptr;                 // the order-status panel
    QWidget* pSearsh = nullptr;                  // the search panel
    QComboBox* cbSearch = nullptr;               // the searchable column titles
    QLineEdit* edSearch = nullptr;               // the search text
    QWidget* btnGetKode = nullptr;
    QWidget* btnGetKodeTwise = nullptr;
    QProgressBar* pbStat = nullptr;
    // The order options' "Показывать все карточки легкпрома, не разделяя по слоям".
    std::function<bool()> allLp;
    std::function<GroupForms::CardForm*(const QString& caption)> cardForm;
};

// The catalogue's part of the session window: the product-card report of one GTIN in
// the code-information window, the button that asks it for the GTIN of the order form,
// and the fill of the main window's code grid with card data. The program installs it
// when the windows are created, with the order form's GTIN box it sits beside; the
// operator's window never sees it. Itself an invisible holder of the button.
class TSuzCatalogue : public QWidget, public TSuzCardListPart
{
    Q_OBJECT
public:
    TSuzCatalogue(TSUZ_Form& form, const SuzCardListControls& controls);
    ~TSuzCatalogue() override;

    // The card report of a GTIN: mode 0 adds it to a report the caller has begun and
    // will show; any other mode makes a fresh report and shows the window.
    void InfoOneTovarGS1(const QString& gtin, int mode);
    // The button beside cbGtin: the typed GTIN (13 or 14 characters) as a fresh report.
    void sbSearchGtinClick();
    // Fills one row of the main window's code grid with the card of a GTIN: 200 after
    // the row was filled, 429 after a completed wait, 65535 when the user declined to
    // wait, 0 when the catalogue did not answer or knows no card, other codes as
    // answered.
    int InfoTovarGS_sgKod(const QString& gtin, int row);
    // The card answer of a GTIN (own cards or any), handed back only for code 200 and
    // an answer other than "{}".
    void GetJsonTovarGS(const QString& gtin, bool own, QString& answer, int& code);
    // The TN VED code of a GTIN's card; empty when there is none.
    QString GetTNVEDGs(const QString& gtin);

    // ---- the card lists (the list file: common/GtinList.h)
    // Requests the participant's cards of the current group (published ones first when
    // cbOnlyPub is ticked, else all through the product search), shows them and saves
    // them as the list file; a saved list is shown instead when the user keeps it.
    void sbGetGtinClick() override;
    // The published cards, in pages of 10,000 and blocks of 1,000; true when a list was
    // shown.
    bool GetPublishedGtins();
    // The current group's card lines of an answer (its card form's, else ParseGtinList).
    bool ViewGtinGrupp(const QString& answer);
    // The titles of the card list by the current group (its card form's, else
    // TitleGtinGrid).
    void TitleGtinGrupp();
    bool ParseGtinList(const QString& answer);
    void TitleGtinGrid();
    void cbOnlyPubClick() override;
    void sbViewGtinClick() override;
    // The lines of the last request, before they fill the grid (SUZ_Unit.GtinList).
    QStringList GtinList;

    QComboBox* cbGtin = nullptr;
    QToolButton* sbSearchGtin = nullptr;
    QCheckBox* cbSubAkk = nullptr;
    QToolButton* sbViewGtin = nullptr;

private:
    void showLinks(const QString& goodUrl, bool hasUrl, const QString& goodImg, bool hasImg);
    enum class ListResult
    {
        Shown,
        NotShown,
        Stopped
    };
    ListResult publishedGtins();
    // Asks the product information of the GTINs block by block into GtinList; false
    // when the user stopped after a block kept failing.
    bool requestBlocks(const QStringList& gtins, int& progress);
    // The lines of GtinList into the grid and the list file (the common ending).
    void showLines(int columns, const QString& writeFailure, bool centred);
    QString listFile() const;
    GroupForms::CardForm* cardForm() const;
    void buildCardListControls();
    void copyToShadow();
    TSUZ_Form& m_form;
    SuzCardListControls m_controls;
};

// Creates the catalogue part in the session window beside the order form's GTIN box,
// with the order part's controls its card lists use.
void installSuzCatalogue(TSUZ_Form& form, const SuzCardListControls& controls);
void installSuzCatalogue(TSUZ_Form& form, QComboBox* gtinBox);
// The installed catalogue part, or null.
TSuzCatalogue* suzCatalogue();
