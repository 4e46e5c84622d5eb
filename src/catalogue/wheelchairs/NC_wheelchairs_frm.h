#pragma once
#include "catalogue/core/NkCardForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

// The card form of medical devices ("МЕДИЦИНСКИЕ ИЗДЕЛИЯ"): the kit with the medical
// profile, which says the group's list (its eight headings, the lamps of 8539 by one
// code only), its settings with the eight name switches and its views for the main
// and session windows; and the group's editor: the category that reshapes it (pack,
// size, sterility, volume, TRU code and purpose), the categories a gloves or plastics
// code narrows, the registration certificate with its check, and the pack columns a
// row fills by its category.
class TNC_wheelchairs_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_wheelchairs_frm(QWidget* parent = nullptr);

    // The first showing keeps the table's mode: the form opens on the catalogue's list.
    void FormShow() override;
    // The kit's change of group, then the editor shaped for its first category and
    // the kind box holding its kinds.
    void cbTnved_GChange() override;
    void cbKategoriyaChange();
    // A code of 3926 or 4015 narrows the categories to those it allows.
    void edTNVEDNarrow();
    // The editor shaped for the category, its kinds into ListVid, its sizes and TRU codes.
    void FillVidByKategoriya(const QString& category);
    // The size list of a key: "ПЕРЧАТКИ", "ПЕРЧАТКИ_Х" (lists to choose from) or
    // "МАСКИ" (free text).
    void FillSizeByVid(const QString& key);
    // The categories a code of 3926 or 4015 allows; empty for a code of another heading.
    static QStringList categoriesOfCode(const QString& code);
    // The working-table columns of the pack data (11 to 18) a category fills.
    QList<int> packColumns(const QString& categoryId) const;
    // The gender word of the composed name, by the kind's last letter.
    QString genderWord(const QString& kind, int item) const override;
    // The working table holds rows of two layouts: the attribute table (the attribute
    // view, a workbook of that layout) and the editor's own rows of "Добавить в
    // таблицу", told by their card type in column 5. Only the first kind is sent with
    // the table, filled with a country and corrected as the attribute table.
    bool rowInTableLayout(int row) const override;
    // A correction of an editor row completes its pack columns as adding it did.
    void sbCorrectClick() override;

    // ---- the registration certificate looked up in the medical-device registry
    void SpeedButton2Click();
    // The model of the chosen row joins the certificate number.
    void sgModelZdravDblClick();

    // ---- the group's editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    QPlainTextEdit* mmSostav = nullptr;
    QLineEdit* edKolUpak = nullptr;
    QComboBox* cbColUpak = nullptr;
    QCheckBox* ckSteril = nullptr;
    QComboBox* acSize = nullptr;
    QLineEdit* edSrokSlug = nullptr;
    QComboBox* cbSrokSlug = nullptr;
    QCheckBox* ckOdnoras = nullptr;
    QLineEdit* edRegMed = nullptr;
    QLineEdit* edVolume = nullptr;
    QComboBox* cbVolume = nullptr;
    QComboBox* cbPol = nullptr;
    QComboBox* cbSrokIsp = nullptr;
    QComboBox* acTru = nullptr;
    QComboBox* acFunk = nullptr;
    QComboBox* acSposob = nullptr;
    QLineEdit* edRost = nullptr;
    QComboBox* cbAge = nullptr;
    QPushButton* SpeedButton2 = nullptr; // the registry lookup beside edRegMed
    QGroupBox* pBigRek = nullptr;        // the models of the certificate
    platform::StringGrid* sgModelZdrav = nullptr;

private:
    friend class TestWheelchairsForm;
    friend class TestWheelchairsPicker;
    // The group's checks before the kit's GTIN question, in their order; false after
    // the first failure, told and focused.
    bool checkFields();
    // The pack columns the row's category does not fill emptied, the others completed.
    void finishRow(int row);
    void clearEditors();
    // A row of the attribute table back into the editors.
    void loadRow(int row);
    // A row the editor added back into the editors it came from.
    void loadEditorRow(int row);
    // The ten-digit code into the code box, as its node of the TN VED tree when it has one.
    void showCode(const QString& code);
    // The attribute table's linen titles when its first card is of 6302.
    QString rekVariant() const override;
    void showFirstKind();
    void setPanel(const QString& name, bool shown);
};
extern TNC_wheelchairs_frm* NC_wheelchairs_frm;
