#pragma once
#include "catalogue/core/NkCardForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The card form of computers and phones ("НОУТБУКИ И СМАРТФОНЫ": laptops, tablets,
// e-readers, smartphones, mobile and fixed cellular phones): the kit with the group's
// profile and the group's own editors (OKPD2, the nomenclature and register numbers,
// the processor, the memories and the screen). It has no TN VED group box: a fixed
// list of six categories gives the kinds, the TN VED and the OKPD2 codes.
class TNC_gadgets_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_gadgets_frm(QWidget* parent = nullptr);

    // The first showing keeps the table's mode and fills the preset category's lists.
    void FormShow() override;

    void cbKategoriyaSelect();
    // The kinds, TN VED and OKPD2 entries of the category into their boxes, each box
    // showing its first entry; the processor, memory and screen panel only for the
    // categories that need it, the model and that panel not for sets.
    void FillVidByKategoriya(const QString& category);
    // The category of a code picked from the tree, chosen and its lists filled.
    void takeTnVedPick(const QString& code);
    // The category item a picked code chooses.
    static int categoryOfCode(const QString& code);
    // Whether the category's cards carry processor, memory and screen.
    bool hasProperties(const QString& category) const;
    void ckbMyClick();
    // The code and OKPD2 boxes drop down the category's whole list; a choice leaves
    // the chosen entry alone in the box (and, for the code, in its hint). Choosing a
    // code changes no other box and leaves the name as it is.
    void edTNVEDDropDown();
    void edTNVEDSelect();
    void acOKPDDropDown();
    void acOKPDSelect();
    // Leaving the kind box takes its text as the chosen kind.
    void ACcbVidExit();
    // The selected row rewritten from the editors: the country and columns 22 to 31
    // only with the additional requisites ticked (else emptied), the processor, memory
    // and screen only for the categories that have them (else emptied).
    void sbCorrectClick() override;

protected:
    void applyHeadingLayout(const NkProfile::Heading* heading) override;

    // ---- the group's editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    NkDropDownBox* acOKPD = nullptr;
    QLineEdit* edFNN = nullptr;
    QLineEdit* edRRPP = nullptr;
    QFrame* pProperty = nullptr;
    QLineEdit* edCpuProduser = nullptr;
    QLineEdit* edCpuModel = nullptr;
    QLineEdit* edDisplay = nullptr;
    QComboBox* cbDisplay = nullptr;
    QLineEdit* edPZU = nullptr;
    QComboBox* cbPzu = nullptr;
    QLineEdit* edOZU = nullptr;
    QComboBox* cbOZU = nullptr;
    QCheckBox* cbAutoRD = nullptr;
    QPushButton* sbSearchGTIN = nullptr;

    friend class TestGadgetsForm;

private:
    // The category's code and OKPD2 entries, which the boxes drop down.
    QStringList m_tnvedSuggestions, m_okpdSuggestions;
    bool setKind() const;
    void composeRest();
    void checkFirst(StepRun& run);
    void checkLast(StepRun& run);
    bool ticked(const char* name) const;
};
extern TNC_gadgets_frm* NC_gadgets_frm;
