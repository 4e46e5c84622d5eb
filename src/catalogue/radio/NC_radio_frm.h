#pragma once
#include "catalogue/core/NkCardForm.h"

class QGroupBox;
class QLineEdit;
class QCheckBox;
class QPushButton;

// The card form of radio electronics ("РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ": lamps, luminaires,
// switches, cables, converters): the kit with the group's profile, the group's own
// editors (OKPD2, the nomenclature and register numbers, the variable characteristic)
// and what its card path does beyond the kit's: the OKPD2 format, the own kind and
// the columns of the variable characteristic and of the documents' attachment.
class TNC_radio_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_radio_frm(QWidget* parent = nullptr);

    // The first showing chooses the unit card and leaves the table's mode as it is:
    // the form opens on the catalogue's list.
    void FormShow() override;

    // The variable characteristic's type chosen: its values emptied and its units
    // offered (none, and no value line, for "ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ").
    void cbVidPXSelect();
    void ckbMyClick();
    // The categories of the TN VED group chosen are listed; the one chosen gives the
    // kinds, the TN VED and OKPD2 entries and the variable characteristic's types and
    // units (a category without types hides the characteristic).
    void cbKategoriyaSelect();
    void FillVidByKategoriya(const QString& category);
    // A code picked from the tree, its TN VED group chosen: taken when the group has
    // exactly one category (its vocabulary follows); else the user is asked to choose
    // the category first and its list opens.
    bool takeTnVedPick();
    // Whether an OKPD2 entry has the code's form XX.XX.XX.XXX: a point as its 3rd, 6th
    // and 9th character.
    static bool OkpdFormat(const QString& entry);

protected:
    void applyHeadingLayout(const NkProfile::Heading* heading) override;

    // ---- the group's editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    QComboBox* acOKPD = nullptr;
    QLineEdit* edFNN = nullptr;
    QLineEdit* edRRPP = nullptr;
    QGroupBox* gbPeremen = nullptr;
    QComboBox* cbVidPX = nullptr;
    QFrame* pMinMax = nullptr;
    QLineEdit* edMinPX = nullptr;
    QComboBox* cbMinPX = nullptr;
    QLineEdit* edMaxPX = nullptr;
    QComboBox* cbMaxPX = nullptr;
    QCheckBox* cbAutoRD = nullptr;
    QPushButton* sbSearchGTIN = nullptr;

    friend class TestRadioForm;

private:
    bool setKind() const;
    void checkOkpd(StepRun& run);
    void writeOwnColumns(int row);
    void loadOwnColumns(int row);
    // What a card read from the catalogue gives the group's own editors: the TN VED
    // code, the OKPD2 entry and the variable characteristic.
    void loadOwnAttrs(const NkCardAnswers::Card& card);
};
extern TNC_radio_frm* NC_radio_frm;
