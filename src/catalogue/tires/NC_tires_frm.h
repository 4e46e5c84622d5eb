#pragma once
#include "catalogue/core/NkCardForm.h"

class QLineEdit;
class QCheckBox;

// The tyre card form ("ШИНЫ И ПОКРЫШКИ", heading 4011): the kit with the tyre profile,
// the tyre editors (model, profile width and height, construction, tube type, rim
// diameter, load index, speed category, season) with their suggestion lists, and what
// the tyre card does beyond the kit's: the composed name, the card check, the values
// kept before the ":" of a suggestion, and the name prefix of the settings.
class TNC_tires_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_tires_frm(QWidget* parent = nullptr);

    // Every showing refills the four suggestion lists; the table's mode stays.
    void FormShow() override;
    // The session window's card lines; an answer without cards is said so.
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;
    // The kit's activation, then the name prefix of the group's section.
    void FormActivate() override;
    // The kit's save, then the prefix, unless it is blank.
    void sbSaveGSClick() override;
    void sbDefaultGSClick() override;
    // The packet limit, backslashes and line breaks out of every cell, the permit
    // dates, and GTINs generated for the rows that need one.
    bool CheckTabNK() override;
    // The kit's correction with the load index and speed category as kept values.
    void sbCorrectClick() override;
    // "Отправить все на модерацию": first, in either mode, column 0 of every row takes
    // the group (the first four characters of column 14), then the kit's sending.
    void sendAllToModeration();
    // The chosen load index stays the only entry of its drop-down until it opens again.
    void acbIndexSelect();

    // ---- the tyre editors
    QComboBox* cbArtikul = nullptr;    // model or article type
    QComboBox* acbArtikul = nullptr;   // model or article
    QComboBox* acCbSizeType = nullptr; // width unit
    QLineEdit* edProfil = nullptr;
    NkDropDownBox* acbPercent = nullptr;
    QComboBox* sbSposobG = nullptr; // tube type
    QComboBox* ACcbDiam = nullptr;
    QLineEdit* edDiamUnit = nullptr; // always "дюйм"
    NkDropDownBox* acbIndex = nullptr;
    NkDropDownBox* acbSpeed = nullptr;
    QComboBox* cbSezon = nullptr;
    QLineEdit* edPrefiks = nullptr; // settings: the text the name begins with

protected:
    friend class TestTiresForm;
    // Tool "1" names a client's kinds with the gender's word, as clothing does.
    QString genderWord(const QString& kind, int item) const override;

private:
    bool checkCard();
    void clearCard();
    void loadRow(int row);
    void fillSuggestions();
    void patchCardFeed(QString& document) const;
    void readPrefix();
    // The box takes the first entry of its suggestions that begins with the text, else
    // the text as it is.
    void putSuggested(QComboBox* box, const QString& text);

    bool m_loading = false;
    QString m_goodId; // kept over a change of the card kind
};
extern TNC_tires_frm* NC_tires_frm;
