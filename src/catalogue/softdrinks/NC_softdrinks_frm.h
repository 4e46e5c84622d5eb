#pragma once
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardForm.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The card form of juices, nectars, soft drinks, kvass and syrups ("СОКОВАЯ
// ПРОДУКЦИЯ"): the kit with the soft-drinks profile, the group's own editors (the
// category that follows the TN VED code, the lists that follow the category, the
// packaging characteristic with its keg period, the drink's marks) and the card path
// of its 38-column working table.
class TNC_softdrinks_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_softdrinks_frm(QWidget* parent = nullptr);

    // The first showing brings the group's codes and packaging defaults.
    void FormShow() override;
    // Refuses a card whose name or unit GTIN the working table holds already.
    void sbSaveGtinClick() override;
    void TitleSgNK() override;
    // Rewrites the selected row from the editors without a check; a set card is refused.
    void sbCorrectClick() override;
    // The working table's check before it is sent: decimal points, slashes, both TN VED
    // codes, the volume, and GTINs for the unit rows without one, at most 100 a check.
    bool CheckTabNK() override;
    // One new GTIN for a unit card; a set card's box is emptied and locked instead. A
    // participant outside GS1 RUS is told so and the GTIN buttons stay locked.
    void sbGenerateGTINClick() override;

    // ---- the dependent lists
    // The categories the TN VED code allows, then their lists.
    void categoriesByCode();
    // The units, product types, fruits or flavours of the category.
    void cbKodKatChange();
    void accbCharackSelect();
    void cvSladkoClick();
    // The computed volume from the three dimensions.
    void edWidthChange();
    // The composed name of these parts: type, fruit or flavour, brand, volume, unit.
    static QString ComposeName(const QString& type, const QString& taste, const QString& brand,
                               const QString& volume, const QString& unit);
    // The product of three dimensions ("." or the locale's separator) as text with "."; empty
    // when one does not convert.
    static QString ComputedVolume(const QString& width, const QString& height, const QString& depth);

    // ---- the group's editors
    QComboBox* cbKodKat = nullptr;
    QComboBox* cbEi = nullptr;
    QLineEdit* edVolume = nullptr;
    QLineEdit* edUglevod = nullptr;
    QPlainTextEdit* mSostav = nullptr;
    QComboBox* cbTipTNVed = nullptr;
    QCheckBox* ckbAkcz = nullptr;
    QLabel* lbVkus = nullptr;
    QComboBox* accbSyrie = nullptr;
    QComboBox* accbCharack = nullptr;
    QFrame* pKeg = nullptr;
    QLineEdit* edSrokKeg = nullptr;
    QComboBox* cbEdSrok = nullptr;
    QCheckBox* ckbChild = nullptr;
    QCheckBox* cbTonic = nullptr;
    QCheckBox* cbCO2 = nullptr;
    QCheckBox* cbSpec = nullptr;
    QCheckBox* cvSladko = nullptr;
    QComboBox* cboxSladko = nullptr;
    NkDropDownBox* AcCbBox = nullptr; // the packaging material
    // The optional page's values the editor never shows: loaded with a row or a card,
    // checked and sent from there.
    QLineEdit* edSpetial = nullptr;
    QComboBox* cbAlt = nullptr;
    QLineEdit *edMinWet = nullptr, *edMaxWet = nullptr, *edMinT = nullptr, *edMaxT = nullptr;
    QComboBox* cbChild = nullptr;
    QComboBox* cbKategor = nullptr;
    QComboBox* cbGmo = nullptr;
    QPlainTextEdit* mmRek = nullptr;
    QLineEdit *edWidth = nullptr, *edHeigh = nullptr, *edDepth = nullptr, *edVolum = nullptr,
              *edBrutto = nullptr;

protected:
    void showUnitRows(bool shown) override;

private:
    friend class TestSoftdrinksForm;
    // The 262 codes of the group with their tariff texts, the kvass code chosen.
    void fillCodes();
    void composeName();
    bool checkCard();
    void writeRow(int row);
    void loadRow(int row);
    // The country's two letters into column 25 when the entry was chosen from the list;
    // a typed country is told and left out (false).
    bool countryCell(int row);
    bool isSet() const;
    // A catalogue card into the editors: head, code, members and category, then its
    // attributes; the optional page shown when one of its attributes came.
    void loadCatalogueCard(const NkCardAnswers::Card& card);
    bool isKeg() const;
    // Empties the editor for the next card read: the group's editors and switches, the
    // card a unit, the eighth fruit or flavour of the list shown.
    void clearCard();

    QString m_tasteTitle = QStringLiteral("Вкус"); // column 11's title, by the last card added
    bool m_checked = false; // the card of an add was checked before its rows were compared
    bool m_rowLoaded = false;
};
extern TNC_softdrinks_frm* NC_softdrinks_frm;
