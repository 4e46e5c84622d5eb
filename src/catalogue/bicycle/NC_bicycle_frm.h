#pragma once
#include "catalogue/core/NkCardForm.h"

class QFrame;
class QLabel;
class QLineEdit;

// The bicycle card form ("ВЕЛОСИПЕДЫ И РАМЫ": bicycles with and without an engine,
// frames and toy bicycles): the kit with the group's profile, the group's editors
// (frame, brakes, fork, rim and tyre profile, engine, shock absorber, model year) and
// what its data cannot say: the group change that keeps a set's lists, the rest of
// the card check, the correction of a row and the rows of simplified stock cards.
class TNC_bicycle_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_bicycle_frm(QWidget* parent = nullptr);

    // Every showing: the year list, the year "2024" and the group change of the group
    // shown; the table keeps its mode (the catalogue's list until a card is added).
    void FormShow() override;
    // A set keeps its lists; a working table picks no code of the new group.
    void cbTnved_GChange() override;
    // Writes the editors into the selected row: the status emptied, the optional
    // columns emptied without the optional page and kept where their value is missing.
    void sbCorrectClick() override;
    // Before the table is sent: at most 500 cards, the group's four headings, units and
    // technical cards only, no line breaks or backslashes, GTINs generated for units.
    bool CheckTabNK() override;
    // The session window's card lines of every group's cards; an answer without cards
    // is told.
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;
    void acbGodDropDown();

    // The group now: the first four characters of the group box.
    QString group() const;
    // Whether a catalogue card is a simplified stock card: a technical card whose
    // group attribute (3959) holds at most two characters ("87", "95").
    static bool simplified(const NkCardAnswers::Card& card);

    // Shows a simplified stock card read back (the dialog TVeloForm); nothing while
    // there is none.
    std::function<void(const NkCardAnswers::Card&)> stockCard;

protected:
    QString layoutVariant() const override;
    void applyHeadingLayout(const NkProfile::Heading* heading) override;
    void showUnitRows(bool shown) override;

    // ---- the group's editors
    QLabel* lbMassa = nullptr;
    QLineEdit* edMassa = nullptr;
    QFrame* pArtikul = nullptr;
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    QFrame* pModArtSos = nullptr;
    QLineEdit* edObod = nullptr;
    QComboBox* cbObodEi = nullptr;
    QComboBox* acCbObodType = nullptr;
    QLineEdit* edProfil = nullptr;
    QComboBox* cbProfilEi = nullptr;
    QComboBox* accbProfilType = nullptr;
    QComboBox* cbRama = nullptr;
    QLineEdit* edRama = nullptr;
    QComboBox* cbTipRR = nullptr;
    QFrame* pTormoz = nullptr;
    QComboBox* acbTormoz = nullptr;
    QComboBox* cbTormozTip = nullptr;
    QFrame* pVilka = nullptr;
    QComboBox* cbVilka = nullptr;
    NkDropDownBox* acbGod = nullptr;
    QFrame* pDvig = nullptr;
    QComboBox* cbDvig = nullptr;
    QLineEdit* edPover = nullptr;
    QComboBox* cbPoverEi = nullptr;
    QFrame* pAmort = nullptr;
    QComboBox* acbAmort = nullptr;

    friend class TestBicycleForm;
    friend class TestBicycleSend;

private:
    bool setKind() const;
    // The card types of the group: "Набор" only for 9503.
    void offerSet(bool offered);
    // The group's panels, the model/article panel also while the optional page is on.
    void showGroupPanels();
    bool checkRest();
    bool checkSetMember();
    void loadRest(int row);
    void loadStockCard(const NkCardAnswers::Card& card);
    void clearCard();
    // A loaded row keeps its name: the next composition is left out.
    bool m_keepName = false;
};
extern TNC_bicycle_frm* NC_bicycle_frm;
