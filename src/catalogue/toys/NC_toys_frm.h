#pragma once
#include "catalogue/core/NkCardForm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The card form of games and toys ("ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"): the kit with the toys'
// profile (its list, settings and views are the profile's values) and the group's own
// editors, whose lists follow one another: the TN VED group gives its codes, a code
// its categories, OKPD2 entries and whether a drive is asked, a category its kinds and
// materials. The vocabulary is the profile's data.
class TNC_toys_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_toys_frm(QWidget* parent = nullptr);

    // The first showing also chooses the unit card and the doll-pram OKPD2 entry.
    void FormShow() override;

    // The group of the group box chosen: its codes and first category, then (unless the
    // working table is shown, whose row load put a code in) its first code.
    void cbTnved_GChange() override;
    // The codes and the first category of a group (9503, 9504; another: none).
    void FillTnvedGroup(int group);
    // A code typed, picked or loaded: its categories, OKPD2 list, drive, kinds and
    // materials.
    void edTNVEDChange();
    // The kinds and materials of a category into ListVid and ListMaterial.
    void FillVidByKategoriya(const QString& category);
    // The 154 toy OKPD2 entries into ListOkpd and the OKPD2 box's suggestions.
    void FillOkpd2List();
    void acOKPDDropDown();
    void acOKPDSelect();
    void acbMaterialChange();
    void cbCharakterChange();
    // The selected working-table row rewritten from the editors: the country only as
    // chosen from the list, the refusal ground and documents only with the additional
    // requisites ticked, the drive only for the codes that have one.
    void sbCorrectClick() override;

protected:
    // ---- the group's editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    NkDropDownBox* acOKPD = nullptr;
    QComboBox* acbMaterial = nullptr;
    QFrame* pSostav = nullptr;
    QPlainTextEdit* mmSostav = nullptr;
    QComboBox* cbAge = nullptr;
    QLabel* lbPrivod = nullptr;
    QComboBox* acPrivod = nullptr;
    QComboBox* cbCharakter = nullptr;
    QLineEdit* edSrokSlug = nullptr;
    QComboBox* cbSrokSlug = nullptr;
    QLabel* lbSs = nullptr;
    QCheckBox* cbAutoRD = nullptr;

private:
    friend class TestToysFluids;
    // The card check's steps the profile cannot say: a combined material needs its
    // composition (after the own kind); a unit card needs its service life, a proper
    // OKPD2 code and, unless the user declines, a permit document.
    void checkMaterial(StepRun& run);
    void checkUnitCard(StepRun& run);
    // The drive (only for the codes that have one) and the auto-attach answer.
    void writeOwnColumns(int row);
    void loadOwnColumns(int row);
    // Emptying the editor for a new card keeps the name, brand, GTIN and composition
    // and clears the group's own choices.
    void clearOwnEditors();
    QStringList m_keptOnClear;

    // The OKPD2 box's suggestions (its completer's list) and the text it shows.
    QStringList m_okpdSuggestions;
};
extern TNC_toys_frm* NC_toys_frm;
