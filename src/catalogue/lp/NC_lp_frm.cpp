/*
 * Builds the clothing and linen editors of the card form and switches them between two layouts,
 * linen being chosen when the heading text starts with 6302. The constructor creates the editors,
 * finishes the base form and only then connects signals; buildPages() supplies the row widgets
 * that the layout code hides and shows. On a heading change, applyHeadingLayout() and
 * beforeFillHeading() adjust captions, rows and lists. The NkLpUnit functions at the end reach the
 * same widgets through the global NC_lp_frm, and do nothing or return an empty answer while it is
 * null.
 */
#include "catalogue/lp/NC_lp_frm.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/lp/LpProfile.h"
#include "catalogue/lp/NkLpUnit.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::guarded;

// The constructor does not set this pointer, so code using it has to allow for null, as the
// NkLpUnit functions below do.
TNC_lp_frm* NC_lp_frm = nullptr;

namespace {

// The parent widget owns the label, so nothing here deletes it.
QLabel* named(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TNC_lp_frm::TNC_lp_frm(QWidget* parent) : TNkCardForm(LpProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    edArtikul->setMaxLength(50);
    lbSize = named(TabSheet1, u"Размер        тип: "_s, "lbSize");
    acCbSizeType = platform::controls::list(TabSheet1, "acCbSizeType");
    ACcbSize = platform::controls::list(TabSheet1, "ACcbSize", {}, true);
    mmSostav = platform::make<QPlainTextEdit>(TabSheet1, "mmSostav");
    mmSostav->setPlainText(u"Хлопок 100%"_s);
    mmSostav->setFixedHeight(44);
    lbTip6302 = named(TabSheet1, u"Тип белья:"_s, "lbTip6302");
    cbTip6302 = platform::controls::list(TabSheet1, "cbTip6302", p.list(u"linenSubtypes"_s));
    cbTip6302->setCurrentIndex(0);
    lbPol = named(TabSheet1, u"Целевой пол:"_s, "lbPol");
    cbPol = platform::controls::list(TabSheet1, "cbPol");
    lbTextil = named(TabSheet1, u"Тип текстиля: "_s, "lbTextil");
    ACcbTextil = platform::make<NkDropDownBox>(TabSheet1, "ACcbTextil");
    ACcbTextil->setEditable(true);
    ACcbTextil->onDropDown = [this] { ACcbTextilDropDown(); };
    gbConsumer = platform::make<QGroupBox>(tsDop, "gbConsumer");
    gbConsumer->setTitle(u"Потребительские свойства"_s);
    edRost = platform::controls::edit(tsDop, "edRost");
    cbAge = platform::controls::list(tsDop, "cbAge", p.list(u"consumerAges"_s));
    cbAge->setCurrentIndex(0);
    // The row pointers stay null until buildPages() has set them, so the two hide() calls below
    // have to come after this one.
    finishBuild();
    // Connected after the first setCurrentIndex(0), so the initial subtype does not start a
    // heading change during construction.
    connect(cbTip6302, &QComboBox::currentIndexChanged, this, guarded([this](int) { cbTip6302Change(); }));
    // The linen row, the textile row and the own kind show only when they apply.
    rowTip6302->hide();
    rowTextil->hide();
}

void TNC_lp_frm::buildPages()
{
    // The pages are the profile's; the rows the clothing editors show and hide by the
    // heading and the card kind are taken from them by name.
    TNkCardForm::buildPages();
    // The lookups follow the base call because the rows are found in the pages it builds.
    rowArtikul = control(u"rowArtikul"_s);
    rowSize = control(u"rowSize"_s);
    rowSostav = control(u"rowSostav"_s);
    rowTip6302 = control(u"rowTip6302"_s);
    rowTextil = control(u"rowTextil"_s);
}

// Tests the visible text of the heading box by prefix, so text after the number does not matter.
// beforeFillHeading() uses the heading's own list name instead.
bool TNC_lp_frm::linen() const
{
    return cbTnved_G->currentText().startsWith("6302"_L1);
}

QString TNC_lp_frm::layoutVariant() const
{
    return linen() ? u"linen"_s : QString();
}

// The choice follows the table, not the editor: column 0 of row 1, the first row under the header.
// The cell has to equal "6302" exactly, and a table with nothing but its header gives the empty
// variant.
QString TNC_lp_frm::rekVariant() const
{
    return sgNK->RowCount() > 1 && sgNK->Cells(0, 1) == "6302"_L1 ? u"linen"_s : QString();
}

bool TNC_lp_frm::editorListsGenders() const
{
    // In the linen heading the list holds ages, not genders.
    return !linen();
}

QString TNC_lp_frm::genderWord(const QString& kind, int item) const
{
    return NkCardKit::GenderWord(kind, item);
}

// A null heading is the reset call: it restores the size caption and refills the size type list. A
// real heading only decides the subtype row here, so a size type box hidden by beforeFillHeading()
// is shown again in this class only by a null call.
void TNC_lp_frm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    if (!heading) {
        // Back to the clothing layout before the heading's lists are filled.
        rowTip6302->hide();
        lbSize->setText(u"Размер        тип: "_s);
        acCbSizeType->show();
        // Blocks the box's signals so that emptying and refilling it is not taken for a choice of
        // size type.
        const QSignalBlocker quiet(acCbSizeType);
        acCbSizeType->clear();
        acCbSizeType->addItems(unitList(u"ListSizeType"_s));
        return;
    }
    rowTip6302->setVisible(heading->code == "6302"_L1);
}

// Resets the editors before a heading's lists are filled. A null heading counts as clothing:
// gender caption, consumer group shown, textile row hidden.
void TNC_lp_frm::beforeFillHeading(const NkProfile::Heading* heading)
{
    mmSostav->clear();
    // Index 0 is valid only when the list has entries; an empty list gets -1, meaning no
    // selection.
    acCbSizeType->setCurrentIndex(acCbSizeType->count() > 0 ? 0 : -1);
    ACcbSize->setEditText(u"38"_s);
    const bool linenHeading = heading && heading->lists == "linen"_L1;
    lbPol->setText(linenHeading ? u"Возраст:"_s : u"Целевой пол:"_s);
    rowTextil->setVisible(linenHeading);
    gbConsumer->setVisible(!linenHeading);
    if (linenHeading) {
        rowTip6302->show();
        lbSize->setText(u"Размер: "_s);
        acCbSizeType->hide();
    }
}

// The linen subtype and textile rows are left alone because they depend on the heading, not on
// this flag.
void TNC_lp_frm::showUnitRows(bool shown)
{
    rowArtikul->setVisible(shown);
    rowSize->setVisible(shown);
    rowSostav->setVisible(shown);
}

void TNC_lp_frm::cbTip6302Change()
{
    if (linen())
        cbTnved_GChange();
}

// clear() also empties the edit line, so the text is saved first and put back after the list is
// refilled. With signals blocked, the swap does not look like an edit.
void TNC_lp_frm::ACcbTextilDropDown()
{
    const QString text = ACcbTextil->currentText();
    const QSignalBlocker quiet(ACcbTextil);
    ACcbTextil->clear();
    ACcbTextil->addItems(unitList(u"ListTextil"_s));
    ACcbTextil->setEditText(text);
}

// ---- the unit routines that act on the clothing form

namespace NkLpUnit {

NK_ALL::Answer GenerateGtin(int quantity)
{
    return NC_lp_frm ? NC_lp_frm->GenerateGtin(quantity) : NK_ALL::Answer{};
}

void FillVidBelye(int selector)
{
    if (NC_lp_frm)
        NC_lp_frm->FillVid(selector == 4 ? u"kindsLinen"_s : u"kindsClothing"_s);
}

void FillVidByKategoriya(const QString& category)
{
    if (!NC_lp_frm)
        return;
    // The comparison is exact and case-sensitive, so the category has to be spelled as in the
    // profile's list.
    if (NC_lp_frm->profile().list(u"categoriesAccessory"_s).contains(category))
        NC_lp_frm->FillVid(u"kindsAccessory"_s);
    else
        NC_lp_frm->unitList(u"ListVid"_s).clear();
}

void FillPolAge(bool clothing)
{
    if (!NC_lp_frm)
        return;
    // Keeps the refill from being reported as a choice made by the user.
    const QSignalBlocker quiet(NC_lp_frm->cbPol);
    NC_lp_frm->cbPol->clear();
    NC_lp_frm->cbPol->addItems(NC_lp_frm->profile().list(clothing ? u"genders"_s : u"agesLinen"_s));
    NC_lp_frm->lbPol->setText(clothing ? u"Целевой пол:"_s : u"Возраст:"_s);
    NC_lp_frm->rowTextil->setVisible(!clothing);
}

} // namespace NkLpUnit
