#pragma once
#include "catalogue/core/NkCardFeed.h"
#include "catalogue/core/NkCardForm.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The card form of dietary supplements ("БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"): the kit with
// the supplements profile, the group's editors (the TN VED group that chooses its codes
// and categories, the category that chooses the product types, the memos that grow
// while edited, the veterinary panel, the optional page) and its 33-column working table.
class TNC_bio_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_bio_frm(QWidget* parent = nullptr);

    void FormShow() override;
    void FormActivate() override;
    void sbSaveGSClick() override;
    void sbDefaultGSClick() override;
    // The group chosen in cbTnved_G: its codes and categories, then the product types.
    void cbTnved_GChange() override;
    void sbCorrectClick() override;
    bool CheckTabNK() override;
    // The session window's product lines; a line feed in a field becomes a blank, so
    // that a storage condition of several lines stays one line of the list.
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;

    // ---- the vocabulary
    // The group's codes and categories into the editors (a group not listed: none).
    void FillTnvedGroup(int group);
    // The product types of a category; one blank entry for a name not listed.
    QStringList productTypes(const QString& category) const;
    // The code chosen: group 1212 takes the category its code belongs to.
    void edTNVEDSelect();
    void cbKategoriaChange();

    // ---- the editors' small behaviours
    // The product of the three dimensions into the computed volume ("." as separator);
    // nothing when one is blank or no number.
    void edWidthChange();
    static QString ComputedVolume(const QString& width, const QString& height, const QString& depth);
    // Whether a typed key reaches the field: `kind` "decimal", "temperature", "humidity"
    // or "digits"; `typed` the character, rewritten when it is taken as another.
    static bool KeyAccepted(const QString& kind, const QString& text, QChar& typed);
    // The share typed: above 100 is refused and set back to 0.
    void edDolyaKeyUp();
    void ckbVetisClick();
    // A growing memo grown (mouse release) or shrunk (leaving it).
    void growMemo(QPlainTextEdit* memo, bool grow);
    // The card name composed from the switches, the prefix and the end text.
    static QString ComposeName(const QString& prefix, bool type, const QString& productType, bool brand,
                               const QString& brandText, bool pack, const QString& packType, bool volume,
                               const QString& volumeText, const QString& unit, bool form,
                               const QString& formText, const QString& end);

    // The card in the editors as the one-card document takes it.
    NkCardFeed::Editors editors() const;

    // ---- the group's editors
    QLineEdit* edVolume = nullptr;
    QComboBox* cbEi = nullptr;
    QLineEdit* edKolUpak = nullptr;
    QComboBox* cbColUpak = nullptr;
    QLineEdit* edFormVip = nullptr;
    QLineEdit* edSrok = nullptr;
    QComboBox* cbEdSrok = nullptr;
    QFrame* pUslovia = nullptr;
    QPlainTextEdit* mUslovia = nullptr;
    QLineEdit* edGost = nullptr;
    QComboBox* cbGost = nullptr;
    NkDropDownBox* AcCbBox = nullptr;
    NkDropDownBox* cbTipTNVed = nullptr;
    QCheckBox* ckbVetis = nullptr;
    QCheckBox* cbBad = nullptr;
    QFrame* pBigRek = nullptr;
    QGroupBox *gbSostav = nullptr, *gbOblast = nullptr, *gbRek = nullptr;
    QPlainTextEdit *mSostav = nullptr, *edOblast = nullptr, *mRekom = nullptr;
    QFrame* pVetDop = nullptr;
    QLineEdit* edMassa = nullptr;
    QComboBox* cbMassa = nullptr;
    QLineEdit* edXC_tovar = nullptr;
    QSpinBox* udXc = nullptr;
    QLineEdit* edDolya = nullptr;
    QLineEdit* edXC = nullptr;
    QLineEdit* edXS_adr = nullptr;
    QLineEdit *edMinWet = nullptr, *edMaxWet = nullptr, *edMinT = nullptr, *edMaxT = nullptr;
    QLineEdit *edWidth = nullptr, *edHeigh = nullptr, *edDepth = nullptr, *edVolum = nullptr,
              *edBrutto = nullptr;
    QLineEdit* edPrefiks = nullptr;
    QLineEdit* edFinish = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showUnitRows(bool shown) override;

private:
    friend class TestBioForm;
    friend class TestBioSend;
    friend class TestBioPicker;
    void composeName();
    bool checkCard();
    // The editors into the row; `correcting` keeps what a correction leaves.
    void writeRow(int row, bool correcting);
    void loadRow(int row);
    void loadCatalogueCard(const NkCardAnswers::Card& card);
    void clearCard();
    void setShare(int share);
    int share() const;
    void showBioPanels();

    bool m_rowLoaded = false;
    QHash<QPlainTextEdit*, bool> m_grown;
};
extern TNC_bio_frm* NC_bio_frm;
