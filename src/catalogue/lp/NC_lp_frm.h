#pragma once
#include "catalogue/core/NkCardForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The card form of clothing and linen ("ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"): the kit with the
// clothing profile, the clothing editors, the linen layout of heading 6302 and the
// gender word of the composed name.
class TNC_lp_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_lp_frm(QWidget* parent = nullptr);

    // The linen subtype box: rebuilds the heading's lists while the heading is linen.
    void cbTip6302Change();
    void ACcbTextilDropDown();

    // ---- the clothing editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    QLabel* lbSize = nullptr;
    QComboBox* acCbSizeType = nullptr;
    QComboBox* ACcbSize = nullptr;
    QPlainTextEdit* mmSostav = nullptr;
    QLabel* lbTip6302 = nullptr;
    QComboBox* cbTip6302 = nullptr;
    QLabel* lbPol = nullptr;
    QComboBox* cbPol = nullptr;
    QLabel* lbTextil = nullptr;
    NkDropDownBox* ACcbTextil = nullptr;
    QGroupBox* gbConsumer = nullptr; // "Потребительские свойства"
    QLineEdit* edRost = nullptr;
    QComboBox* cbAge = nullptr;
    QWidget* rowArtikul = nullptr;
    QWidget* rowSize = nullptr;
    QWidget* rowSostav = nullptr;
    QWidget* rowTip6302 = nullptr;
    QWidget* rowTextil = nullptr;

protected:
    QString layoutVariant() const override;
    QString rekVariant() const override;
    QString genderWord(const QString& kind, int item) const override;
    bool editorListsGenders() const override;
    void beforeFillHeading(const NkProfile::Heading* heading) override;
    void applyHeadingLayout(const NkProfile::Heading* heading) override;
    void showUnitRows(bool shown) override;
    void buildPages() override;

private:
    bool linen() const;
};
extern TNC_lp_frm* NC_lp_frm;
