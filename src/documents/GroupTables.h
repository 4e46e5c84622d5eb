#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// The product groups as the main window's group switch applies them: the group
// list's captions with their codes and forms, and what each group changes on the
// document tabs and in their lists beyond the base state. Data only; the main
// window applies it.
namespace GroupTables {

struct Caption
{
    QString caption;
    QString kodTG; // empty for a caption the group list does not offer
    bool xmlGrupp;
    QString picker;        // TN VED picker window
    QString cardForm;      // product-card window
    bool showBeforeAnalog; // the card form's show handler runs before NewTechKart
};

// The captions of the group list in its order, the juice caption last. A caption's
// index is its GroupForms slot.
const std::vector<Caption>& captions();
// The index of the caption in captions(), -1 for none; `listOnly` skips the
// captions the group list does not offer.
int indexOf(const QString& caption, bool listOnly = false);

enum class Shown
{
    Keep,
    Show,
    Hide
};
enum class Eaes
{
    Keep,
    Shown,
    PanelOnly
};

struct Layout
{
    QString kodTG;
    bool utilisationTab = false;
    bool hideNabor = false;
    bool hideReturn = false;
    bool hideWriteoff = false;
    // Panels of "Нанесение".
    bool showFias = false; // pFias and pAdresVib
    bool hideSrokGodn = false;
    bool showNambers = false;
    bool showAlk = false;
    bool showFiasUtil = false;
    bool showAddFasovka = false; // at the top of the tab
    // "Корректировка".
    bool hideSrokGodnKor = false;
    bool hideDeclaration = false;
    int vsdKorHeight = 1;
    Eaes eaes = Eaes::Keep;
    bool osuShipment = false;
    // Re-marking: previous code required, no permit document.
    bool remarkRequiresOldCode = false;
    bool hideAnalog = false;
    // Lists: entries appended after the base entries.
    QStringList vvodVid;
    QStringList prichina;
    bool permitGosReg = false;
    bool emptyIntroductionPermits = false;
    bool remarkFirstTwo = false;
    bool packagesWithoutSet = false;
    QStringList eaesCountries; // empty: the list is left as it is
};

// The layout of a group code; the clothing layout for an unknown code.
const Layout& layoutOf(const QString& kodTG);

// Base entries of the rebuilt lists.
QStringList baseVvodVid();
QStringList basePermits();
QStringList baseReasonRemark();
QStringList basePrichina();
QStringList basePackages();
// The permit documents of a group: the base entries, and the state registration
// for the groups that have it.
QStringList permitsOf(const Layout& layout);
// The package types of a group: without the set for the groups that have none.
QStringList packagesOf(const Layout& layout);

// True when a node of the picker's tree after the first contains the code.
bool CheckTNVED(const QStringList& nodeTexts, const QString& code);

} // namespace GroupTables
