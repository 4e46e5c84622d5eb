#pragma once
#include "catalogue/core/NkCardForm.h"

class QLineEdit;
class QPlainTextEdit;

// What the card forms of the later clothing waves share beyond the kit: the clothing
// editors of the composed name, the kinds chosen by the catalogue category, the
// gender word by the kind's first word and the lists a TN VED group change refills.
// Each wave is this form with its profile and the few rules of its own.
class TNkClothingWaveForm : public TNkCardForm
{
    Q_OBJECT
public:
    // The editors exist when the constructor returns; the wave's constructor then
    // calls finishBuild().
    explicit TNkClothingWaveForm(NkProfile::Profile profile, QWidget* parent = nullptr);

    // The first showing also starts the colour at "БЕЛЫЙ" and composes the name.
    void FormShow() override;
    // The hidden test of the operator's permit-document register: a sample declaration
    // posted, the answer only in the exchange log.
    void SpeedButton1Click() override;
    // The session window's card lines: the kit's, of the TN VED the wave's list
    // "sessionTnVed" names (its four-digit headings whole, else its ten-digit codes)
    // unless every heading is asked for, and of the cards sessionKeeps() admits.
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;

    // The kinds of a category into ListVid: the category's own list ("kinds " + the
    // category, compared whole, letter case included), the general list "kinds" for
    // any other text.
    void FillVidByKategoriya(const QString& category);
    // The kind box given ListVid and its first entry.
    void showFirstKind();
    void acCbSizeTypeDropDown();

    // ---- the clothing editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    QComboBox* acCbSizeType = nullptr;
    QComboBox* ACcbSize = nullptr;
    QPlainTextEdit* mmSostav = nullptr;
    QComboBox* cbPol = nullptr;
    QComboBox* edRost = nullptr;
    QComboBox* cbAge = nullptr;

    // The gender word of a kind: chosen by the last letter of its first word (ё as е),
    // " унисекс" for the unisex item, none for the item without a gender.
    static QString genderByFirstWord(const QString& kind, int item);

protected:
    // What the session window's list reads of a card beyond the kit's line.
    struct SessionCard
    {
        QString code; // tnVedCode10
        bool set = false;
        QString protective; // isPersonalProtectiveEquipment
    };
    // Whether a card of the wave's TN VED is listed; every one by default.
    virtual bool sessionKeeps(const SessionCard& card) const;
    QString genderWord(const QString& kind, int item) const override;
    // A client's row takes the word by the last letter of its whole kind.
    QString toolGenderWord(const QString& kind, int item) const override;
    void beforeFillHeading(const NkProfile::Heading* heading) override;
    void applyHeadingLayout(const NkProfile::Heading* heading) override;

private:
    bool m_groupChanged = false;
};
