#pragma once
#include "catalogue/core/NkCardForm.h"

#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;

// The footwear card form ("ОБУВНЫЕ ТОВАРЫ"): the kit with the footwear profile, the
// footwear editors (article, size, the three materials and the wizard panel of
// heading 6403) and what its data cannot say: the rest of the card check after the
// article, the group's default kind, colour and size at every group change, a table
// row's code found in the picker's tree, and the materials dictionary.
class TNC_shoes_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_shoes_frm(QWidget* parent = nullptr);

    void FormShow() override;
    // The name switches are the group's: read at every activation and written by a
    // save, with a participant or without one.
    void FormActivate() override;
    void sbSaveGSClick() override;
    // The materials of the three boxes into "ShoesMatter.ini", and the boxes'
    // completion lists refilled from it.
    void SaveMatterIni();
    void sbPodborTNVEDClick();
    // The wizard's code into the TN VED box; the group stays.
    void takeWizardCode(const QString& code);
    // Whether a typed key reaches the size box: digits, ",", "-" and backspace.
    bool ACcbSizeKeyPress(QChar key) const;
    // Updates the selected row from the editors; a country typed without its code
    // leaves the row's country as it was.
    void sbCorrectClick();
    // Tool "1": a client's order table (its column 0 the number of codes a row wants)
    // normalised in place: brands, trimmed and upper-cased columns, technical cards, the
    // names composed anew, countries as their codes, and rows of one name merged.
    void sbCheckClick();
    // Tool "2": the kit's match of the names with the participant's cards, under the
    // table's own titles, the card kind's column titled.
    void sbPereborClick();

    // The TN VED wizard of heading 6403; nothing while it does not exist.
    std::function<void()> showWizard;

    // ---- the footwear editors
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    QComboBox* ACcbSize = nullptr;
    QComboBox* edVerch = nullptr;
    QComboBox* edPodkladka = nullptr;
    QComboBox* edPodosva = nullptr;
    QFrame* pNoTnVed = nullptr; // the wizard's panel, shown for heading 6403
    QPushButton* sbPodborTNVED = nullptr;

protected:
    // The form's tests drive the kit's controls as the user would.
    friend class TestShoesList;
    friend class TestShoesSend;
    friend class TestShoesTables;

    void beforeFillHeading(const NkProfile::Heading* heading) override;

private:
    void readSwitches();
    // The check's steps after the article: code, kind, colour, size, materials.
    bool checkRest();
    void loadCode(const QString& code);
    void clearCard();
    void fillMaterials(const QStringList& materials);
};
extern TNC_shoes_frm* NC_shoes_frm;
