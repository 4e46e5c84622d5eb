#pragma once
#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class StringGrid;
}

// The national-catalogue windows of a product group, as the main window reaches
// them by the group's caption: the product-card form and the TN VED picker. Each
// group's forms implement these and put themselves into their group's slot when
// they are created; a slot stays empty until its group's forms exist, and the
// main window then does nothing for that caption.
namespace GroupForms {

class CardForm
{
public:
    virtual ~CardForm() = default;
    // Titles the code grid's columns for the product data.
    virtual void TitleSgKod() = 0;
    // Titles the session window's card list (row 0 of its grid) and fits its columns.
    virtual void TitleSUZGrid(platform::StringGrid& sgZakaz) = 0;
    // The card lines of an operator's product answer (the list's line format) that
    // the group lists, appended to `lines`, and their GTINs to `gtins`; false when the
    // answer holds no cards. `allGroups` lists the cards of every heading of the group,
    // `onlyPublished` only the published ones.
    virtual bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                            QStringList& gtins) = 0;
    // The form's show handler, which fills its lists.
    virtual void FormShow() = 0;
    // Starts a new product card like the one of the GTIN; true when one was started.
    virtual bool NewTechKart(const QString& gtin) = 0;
    // Fills the main window's code grid with the catalogue's card data of its codes'
    // GTINs ("Заполнить таблицу данными из ГС1").
    virtual void GetAllRekvizitGS() = 0;
    virtual int ShowModal() = 0;
};

class TnVedPicker
{
public:
    virtual ~TnVedPicker() = default;
    // Shows the picker, which writes the chosen code back into the calling field.
    virtual int ShowModal() = 0;
    // The texts of the nodes of its tree (TreeView1), in order; each begins with a code.
    virtual QStringList nodeTexts() const = 0;
};

struct Slot
{
    CardForm* card = nullptr;
    TnVedPicker* picker = nullptr;
};

// One slot per row of the group table (GroupTables::captions()), the juice row last.
inline constexpr int kSlots = 17;
inline std::array<Slot, kSlots> groupSlots{};

} // namespace GroupForms
