#pragma once
#include "catalogue/core/NkCardForm.h"

#include <QDate>

#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;

// The card form of antiseptics ("АНТИСЕПТИКИ": skin antiseptics under 3304990000 and
// disinfectants under 3808948000): the kit with the antiseptic profile, the
// antiseptic editors (kind, purpose, filling, volume or weight, the active substance
// with the alcohol panel), the composed name, the card and table checks, and what the
// card reads back from a table row and from the catalogue.
class TNC_antiseptic_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_antiseptic_frm(QWidget* parent = nullptr);

    // The settings are read anew, and the name is composed by the switches read.
    void FormActivate() override;
    void FormShow() override;
    void FormClose() override;
    bool NewTechKart(const QString& gtin) override;
    // An answer without products is told: the user is sent to the operator's methods.
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;
    // The packet limit, the headings, kinds, codes and categories of the rows, the
    // capitals and the cleaning of every cell, then the missing unit GTINs.
    bool CheckTabNK() override;
    // A set is not corrected; the other cards are composed and checked first, and
    // every text goes in trimmed.
    void sbCorrectClick() override;
    // The group has no heading list: its two-entry TN VED box chooses the lists.
    void cbTnved_GChange() override;
    // A permit's date column is titled while its number column is shown, whatever the
    // date column itself holds.
    void TitleSgNK() override;

    // The TN VED entry chosen: the kinds and the category of its heading, the filling
    // shown for 3808 only, the first kind, the name composed anew.
    void edTNVEDSelect();
    // The kinds and categories of a heading (3304 or 3808; any other clears them).
    void fillTnvedLists(int group);
    // The alcohol switch: the alcohol type and the concentration panel, or the other
    // active substance.
    void cbSpirtClick();
    void ACcbVidSelect();

    // The key a number edit takes when `key` is typed into `text`: digits and
    // backspace as they are, a comma or full stop as the decimal separator (none when
    // the text holds one already), nothing for any other key.
    static QChar decimalKey(QChar key, const QString& text, QChar separator);

    // ---- the antiseptic editors
    QComboBox* cbPurpose = nullptr; // on a hidden panel, disabled
    QComboBox* cbFormat = nullptr;  // the filling, shown for 3808
    QLineEdit* edVolume = nullptr;
    QComboBox* cbArtikul = nullptr; // "мл", "л", "г", "кг"
    QLabel* lbValue = nullptr;
    QFrame* pVesch = nullptr; // the active substance
    QCheckBox* cbSpirt = nullptr;
    QLabel* lbSpirt = nullptr;
    QLineEdit* edDV = nullptr;     // the active substance other than alcohol
    QComboBox* cmbSpirt = nullptr; // the alcohol type
    QComboBox* cbSpirtDolya = nullptr;
    QLabel* lbPercent = nullptr;
    QLineEdit* edPercent = nullptr;
    // Ticked while the editors hold a card copied for a new technical card.
    QCheckBox* cbCopyTovar = nullptr;

private:
    void composeName();
    bool checkCard();
    void writeRow(int row, bool correcting);
    void loadRow(int row);
    // A catalogue card's kind, brand, code and category; then its attributes again by
    // the load rules, into the lists the code refilled.
    void loadCardHead(const NkCardAnswers::Card& card);
    void clearCard();
    void selectTnved(bool skin);
    QWidget* panel(const char* name) const;

    // A row or a card is being put into the editors: their changes compose no name.
    bool m_loading = false;
    bool m_rowLoaded = false;
    // The declaration's and certificate's dates while the editor is cleared.
    std::pair<QDate, QDate> m_permitDates;
};
extern TNC_antiseptic_frm* NC_antiseptic_frm;
