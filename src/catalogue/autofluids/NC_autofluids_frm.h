#pragma once
#include "catalogue/core/NkCardForm.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;

// The card form of motor oils and vehicle fluids ("МОТОРНЫЕ МАСЛА"): the kit with the
// fluids' profile (its list, settings and views are the profile's values) and the
// group's own editors. The TN VED code chosen gives, by its heading, the OKPD2 entries,
// categories, kinds and functions, and whether a product grade or an antifreeze class
// is asked; the vocabulary is the profile's data.
class TNC_autofluids_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_autofluids_frm(QWidget* parent = nullptr);

    // The first showing also fills the kinds, package types and materials and the
    // vocabulary of heading 2710.
    void FormShow() override;
    // The heading of the TN VED code now chosen (the form has no group box of its own).
    void cbTnved_GChange() override;
    // The OKPD2, category, kind and function vocabularies of a heading (2710, 3403,
    // 3819, 3820; another: none) and the grade or antifreeze box.
    void FillTnvedGroup(int heading);
    void edTNVEDSelect();
    void cbTipTNVedDropDown();
    void cbTipTNVedSelect();
    void AcCbBoxDropDown();
    void acbFunctionDropDown();
    // The selected working-table row rewritten from the editors: the grade, OKPD2 and
    // excise code always; the country and documents with the optional requisites
    // ticked, each only where its editor gives a value.
    void sbCorrectClick() override;

protected:
    // A key typed into the TN VED box takes back the colour a failed check gave it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A card's code read from the catalogue is taken as if picked from the box.
    void cardCodeLoaded() override { edTNVEDSelect(); }

    // ---- the group's editors
    NkDropDownBox* cbTipTNVed = nullptr;
    NkDropDownBox* acbFunction = nullptr;
    QComboBox* acOKPD = nullptr;
    QFrame* pSyrie = nullptr;
    QComboBox* accbSyrie = nullptr;
    NkDropDownBox* acbAntifriz = nullptr;
    NkDropDownBox* AcCbBox = nullptr;
    QLineEdit* edVolume = nullptr;
    QComboBox* cbEi = nullptr;
    QPlainTextEdit* mSostav = nullptr;
    QCheckBox* cbAutoRD = nullptr;
    QComboBox* acbAkciz = nullptr;

private:
    friend class TestToysFluids;
    // The package volume or weight closes the composed name.
    void nameMeasure();
    // A unit card needs its volume (a comma made a point) and its composition, asked
    // before its GTIN.
    void checkUnitCard(StepRun& run);
    // The grade (of the antifreeze box for 3819 and 3820, else in the table's code
    // page), the OKPD2 code, the excise code and the auto-attach answer.
    void writeOwnColumns(int row);
    // The card type and the TN VED code come first: the code's heading refills the
    // lists the other cells choose from.
    void loadHead(int row);
    void loadOwnColumns(int row);
    // Emptying the editor for a new card: the card's own fields and choices go, the
    // permit documents and the participants stay; the code list stays whole.
    void clearCard();

    QStringList m_functions; // the function box's suggestions
};
extern TNC_autofluids_frm* NC_autofluids_frm;
