/*
 * Extends the shared clothing wave form with a GTIN search button, a colour box with its own list,
 * and kinds that follow the chosen category. Hooks on the form's steps recompose the name before a
 * check and, after a row or card is loaded, set the group and kinds from its code. That group
 * comes from groupOfCode(), which searches the profile's code lists.
 */
#include "catalogue/lp4v/NC_lp4v_frm.h"

#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/lp4v/Lp4vProfile.h"
#include "common/AppSettings.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_lp4v_frm* NC_lp4v_frm = nullptr;

TNC_lp4v_frm::TNC_lp4v_frm(QWidget* parent) : TNkClothingWaveForm(Lp4vProfile::make(), parent)
{
    // Created before the pages are finished but placed after, when the GTIN box has its cell in
    // the layout.
    sbSearchGTIN = NkCardKit::GtinSearchButton(TabSheet1);
    finishBuild();
    // Beside the GTIN box, in the GTIN box's own cell, so the card box keeps its columns.
    NkCardKit::PlaceBeside(acGtinBox, sbSearchGTIN);
    connect(sbSearchGTIN, &QPushButton::clicked, this, guarded([this] { sbSearchGTINClick(); }));
    connect(ACcbColor, &QComboBox::activated, this, guarded([this](int) { ACcbColorSelect(); }));
    // The wave keeps its colours in the box's own list: a drop-down brings them all back.
    ACcbColor->onDropDown = [this] {
        // Saves the text because clear() empties the edit line along with the list.
        const QString text = ACcbColor->currentText();
        const QSignalBlocker quiet(ACcbColor);
        ACcbColor->clear();
        ACcbColor->addItems(profile().list(u"colourBox"_s));
        ACcbColor->setEditText(text);
    };
    ACcbColor->installEventFilter(this);
    connect(cbKategoriya, &QComboBox::activated, this, guarded([this](int) { cbKategoriyaChange(); }));
    // The first standard with this prefix is selected; if there is none, the selection stays as it
    // was.
    for (int i = 0; i < cbStandart->count(); ++i)
        if (cbStandart->itemText(i).startsWith(u"ТР ТС 019/2011"_s)) {
            cbStandart->setCurrentIndex(i);
            break;
        }
    // The check reads the name as the editors compose it now.
    onStep(Step::CheckCard, At::Before, [this](StepRun&) { UpdateMemo(); });
    onStep(Step::LoadRow, At::After, [this](StepRun&) { groupAndKindsOfCode(); });
    onStep(Step::LoadCard, At::After, [this](StepRun&) { groupAndKindsOfCode(); });
}

int TNC_lp4v_frm::groupOfCode(const QString& code) const
{
    // The group whose code list holds the code: the headings' prefixes alone would put
    // a life jacket (6307) among the gloves and gloves among the life jackets.
    if (code.size() != 10)
        return -1;
    // Entries are matched by prefix, which is why a shorter code is refused above: "42" would fit
    // many entries. The first match wins. The result is a position in the headings list and is
    // used as an item index of cbTnved_G, so both have to keep the same order.
    const QList<NkProfile::Heading>& headings = profile().headings;
    for (int i = 0; i < headings.size(); ++i)
        for (const QString& entry : headings.at(i).codes)
            if (entry.startsWith(code))
                return i;
    return -1;
}

void TNC_lp4v_frm::groupAndKindsOfCode()
{
    const int group = groupOfCode(edTNVED->currentText().left(10));
    if (group >= 0 && group < cbTnved_G->count()) {
        // Selecting the group must not run its change handler, which could overwrite the editors
        // just loaded.
        const QSignalBlocker quiet(cbTnved_G);
        cbTnved_G->setCurrentIndex(group);
    }
    // The kind is remembered because refilling the list and showing its first entry replace it.
    // setEditText() puts it back even when the category's list lacks it, and ACcbVidSelect() then
    // acts on the restored kind.
    const QString kind = ACcbVid->currentText();
    FillVidByKategoriya(cbKategoriya->currentText());
    showFirstKind();
    ACcbVid->setEditText(kind);
    ACcbVidSelect();
}

void TNC_lp4v_frm::cbKategoriyaChange()
{
    FillVidByKategoriya(cbKategoriya->currentText());
    showFirstKind();
    UpdateMemo();
}

void TNC_lp4v_frm::ACcbColorSelect()
{
    // Has to be read before clear(), which would lose it.
    const QString colour = ACcbColor->currentText();
    const QSignalBlocker quiet(ACcbColor);
    ACcbColor->clear();
    ACcbColor->addItem(colour);
    ACcbColor->setCurrentIndex(0);
}

void TNC_lp4v_frm::ACcbColorExit()
{
    UpdateMemo();
}

// Only observes the focus change; the event still goes on to the base class.
bool TNC_lp4v_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ACcbColor && event->type() == QEvent::FocusOut)
        ACcbColorExit();
    return TNkClothingWaveForm::eventFilter(watched, event);
}

bool TNC_lp4v_frm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                              QStringList& gtins)
{
    Q_UNUSED(allGroups);
    return TNkClothingWaveForm::ViewGtinNK(answer, false, onlyPublished, lines, gtins);
}

// Sets, codes on the free list and cards marked "ДА" are kept at once. Other cards depend on a
// setting stored under the participant's inn: without an inn, or with the setting absent, the
// result is false and the card is left out.
bool TNC_lp4v_frm::sessionKeeps(const SessionCard& card) const
{
    if (card.set || profile().list(u"protectionFree"_s).contains(card.code) || card.protective == u"ДА"_s)
        return true;
    const QString inn = host.inn ? host.inn().trimmed() : QString();
    if (inn.isEmpty())
        return false;
    // The settings file is opened at each call, so a changed setting counts from the next card
    // tested.
    MyIniFiles::TIniFile ini(platform::settingsFile());
    return ini.ReadBool(inn, AppSettings::nameOf(CatalogueSettings::ControlNK), false);
}
