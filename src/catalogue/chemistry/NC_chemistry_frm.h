#pragma once
#include "catalogue/core/NkCardForm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The card form of cosmetics and household chemicals ("КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"): the
// kit with the group's profile and the group's own editors. A card is classified in
// four steps (TN VED group, code, category, kind), each list narrowed by the step
// before; the seven cosmetics groups are described by a composition and a nominal
// quantity, the razor group 8212 by a count in the package, a blade count and, for
// some codes, a completeness text.
class TNC_chemistry_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_chemistry_frm(QWidget* parent = nullptr);

    // ---- the vocabularies
    // The categories a code box text offers: by its first ten characters, or by its
    // heading for the headings whose every other code shares one list; none else.
    QStringList categoriesOfCode(const QString& codeText) const;
    // The categories of a TN VED group number (none for a number not of the group).
    QStringList categoriesOfGroup(int group) const;
    // The kinds of a category; a name the vocabulary lacks gives the one fallback entry.
    QStringList kindsOfCategory(const QString& category) const;

    // ---- the cascade
    void cbTnved_GChange() override;
    void FillTnvedGroup(int group);
    void edTNVEDChange();
    void FillVidByKategoriya(const QString& category);
    void cbKategoriyaSelect();
    void cbCharakterChange();
    // A click into the composition opens it to 50 pixels with a scroll bar; leaving it
    // closes it to one line again.
    void mmSostavMouseUp();
    void mmSostavExit();
    // Whether the group box names the razor group.
    bool razor() const;

    // The group rules of the working table's check, then the missing GTINs.
    bool CheckTabNK() override;
    // The composition column is titled by the first card's group.
    void TitleSgNK() override;
    // A correction takes the razor's service life whatever the usage, and empties the
    // group's cells that the other family fills.
    void sbCorrectClick() override;

    // ---- the group's editors
    QFrame* pModArtSos = nullptr; // composition, service life, quantity, package count, completeness
    QFrame* pSostav = nullptr;
    QComboBox* cbSostavType = nullptr;
    QPlainTextEdit* mmSostav = nullptr;
    QFrame* pSrokSlug = nullptr;
    QLineEdit* edSrokSlug = nullptr;
    QComboBox* cbSrokSlug = nullptr;
    QFrame* pNomKol = nullptr;
    QLineEdit* edVolume = nullptr;
    QComboBox* cbEi = nullptr;
    QFrame* pVolume = nullptr;
    QLineEdit* edKolUpak = nullptr;
    QComboBox* cbColUpak = nullptr;
    QLabel* lbShape = nullptr;
    QLineEdit* edShape = nullptr;
    QFrame* pKomplekt = nullptr;
    QPlainTextEdit* mmKomplekt = nullptr;
    QFrame* pKinder = nullptr;
    QCheckBox* cbKinder = nullptr;
    QComboBox* cbCharakter = nullptr;
    QCheckBox* cbAutoRD = nullptr;
    QPushButton* sbSearchGTIN = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TestChemistry;
    friend class TestChemistryPicker;
    friend class TestChemistrySend;
    void composeName();
    void checkCard(StepRun& run);
    void writeOwnColumns(int row, bool correcting);
    void loadOwnColumns(int row);
    void loadOwnAttrs(const NkCardAnswers::Card& card);
    void clearOwnEditors();
    // The razor panels and the cosmetics panels of the current group and code.
    void setFamilyLayout(bool razorGroup);
    // The composition panel's height as a handler sets it, never below its lines shown.
    void setArtSosHeight(int height);
    void refillCategories(const QStringList& categories);
};
extern TNC_chemistry_frm* NC_chemistry_frm;
