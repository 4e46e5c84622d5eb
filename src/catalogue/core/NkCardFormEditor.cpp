// The card editor's share of the card form: the composed name, the TN VED heading
// switch with its lists and sample card, the card types and the small handlers.
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Keeps the card editor consistent while the user changes the heading, the card type, the kind or
// the permit box. A new heading runs from cbTnved_GChange through fillHeading, which replaces the
// lists and in mode "TK" writes sample values, and then on to the panels and the composed name. A
// new card type first restores the ordinary card and then applies what that type shows and hides.
// The lists come from m_profile, and controls are often looked up by name, so one that is absent
// is passed over. Methods with empty bodies mark the points of this flow where the layout may be
// adjusted, and genderWord answers with an empty word.
QString TNkCardForm::genderWord(const QString& kind, int item) const
{
    Q_UNUSED(kind);
    Q_UNUSED(item);
    return {};
}

// Overwrites each editor the sample names, whatever it holds, in the sample's order. fillHeading
// calls it only in mode "TK" and only after the lists are rebuilt.
void TNkCardForm::applySample(const NkProfile::Heading& heading)
{
    for (const auto& [name, value] : heading.sample)
        setTextOf(name, value);
}

// Called with null before the lists of a new heading are filled and with the heading itself
// afterwards, so any code put here must accept null.
void TNkCardForm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    Q_UNUSED(heading);
}

// Called before fillHeading replaces the first list, with null for an unknown heading.
void TNkCardForm::beforeFillHeading(const NkProfile::Heading* heading)
{
    Q_UNUSED(heading);
}

// kitCardKind calls it with true for each type and then again with false for a set.
void TNkCardForm::showUnitRows(bool shown)
{
    Q_UNUSED(shown);
}

// Rebuilds the name from the current editors and replaces the memo's text. With ckbMy ticked the
// name is the user's own and is left alone.
void TNkCardForm::kitComposeName()
{
    if (ckbMy->isChecked())
        return;
    NkCardKit::NameSource source;
    source.text = [this](const QString& name) { return textOf(name); };
    // A control that is absent or of another class gives a neutral answer: -1 here, false for a
    // tick, no word for a gender.
    source.item = [this](const QString& name) {
        auto* box = qobject_cast<QComboBox*>(control(name));
        return box ? box->currentIndex() : -1;
    };
    source.ticked = [this](const QString& name) {
        auto* box = qobject_cast<QCheckBox*>(control(name));
        return box && box->isChecked();
    };
    source.gender = [this](const QString& kind, int item) {
        return editorListsGenders() ? genderWord(kind, item) : QString();
    };
    // An absent control counts as shown; only one that exists but cannot be reached is reported as
    // hidden.
    source.shown = [this](const QString& name) {
        const QWidget* w = control(name);
        return !w || reachable(w);
    };
    mmNK->setPlainText(NkCardKit::ComposeName(m_profile.nameParts, source));
}

// Changes only the stored list. The box itself takes it over the next time it is opened, in
// ACcbVidDropDown.
void TNkCardForm::FillVid(const QString& listName)
{
    unitList(u"ListVid"_s) = m_profile.list(listName);
}

void TNkCardForm::FillTnvedGroup(int group)
{
    fillHeading(m_profile.heading(QString::number(group)));
}

// Rebuilds the kinds, genders, categories and codes for one heading; null is allowed and gives the
// fallback lists with no codes. The samples come last on purpose, because clearing the boxes
// afterwards would wipe them.
void TNkCardForm::fillHeading(const NkProfile::Heading* heading)
{
    const bool working = ModeNK == "TK"_L1;
    beforeFillHeading(heading);
    const QString listsName = heading ? heading->lists : m_profile.fallbackLists;
    // Two steps back: an unknown list name falls to the fallback set, and if that is absent too,
    // to an empty one.
    const NkProfile::HeadingLists lists =
        m_profile.headingLists.value(listsName, m_profile.headingLists.value(m_profile.fallbackLists));
    FillVid(lists.kinds);
    // Lists without genders leave the gender box and its choice as they are.
    if (auto* pol = qobject_cast<QComboBox*>(control(u"cbPol"_s)); pol && !lists.genders.isEmpty()) {
        const QSignalBlocker quiet(pol);
        pol->clear();
        pol->addItems(m_profile.list(lists.genders));
        pol->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker quiet(cbKategoriya);
        cbKategoriya->clear();
        cbKategoriya->addItems(m_profile.list(lists.categories));
        // A preset outside the list falls to the first category: with 3 categories the preset 2
        // holds, while 3 gives 0.
        cbKategoriya->setCurrentIndex(lists.selected < cbKategoriya->count() ? lists.selected : 0);
    }
    {
        const QSignalBlocker quiet(edTNVED);
        edTNVED->clear();
        if (heading)
            edTNVED->addItems(heading->codes);
    }
    if (heading && working)
        applySample(*heading);
    if (heading && !heading->subtypes.isEmpty()) {
        auto* subtype = qobject_cast<QComboBox*>(control(u"cbTip6302"_s));
        const int chosen = subtype ? subtype->currentIndex() : -1;
        // Without a subtype box or a choice in it only the heading's own codes remain. Otherwise
        // the subtype's codes are added after them, and its sample overrides the heading's where
        // both name the same editor.
        if (chosen >= 0 && chosen < heading->subtypes.size()) {
            const NkProfile::Subtype& s = heading->subtypes.at(chosen);
            const QSignalBlocker quiet(edTNVED);
            edTNVED->addItems(s.codes);
            if (working)
                for (const auto& [name, value] : s.sample)
                    setTextOf(name, value);
        }
    }
}

void TNkCardForm::cbTnved_GChange()
{
    cbTnved_G->setToolTip(cbTnved_G->currentText());
    // The order matters: the layout is reset, the lists are filled, the panels are set, and only
    // then is the new layout applied to the finished editors.
    applyHeadingLayout(nullptr);
    // Pending events are handled here, so other handlers may run in the middle of the switch. The
    // heading is therefore read from the box again on the next line.
    QApplication::processEvents();
    fillHeading(m_profile.headingOfItem(cbTnved_G->currentText()));
    applyHeadingPanels();
    // For a set the type's handler finishes the work, so neither the first code is selected nor
    // the name updated here.
    if (const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText()); kind && kind->set) {
        cbTovarGtinSelect();
        return;
    }
    applyHeadingLayout(m_profile.headingOfItem(cbTnved_G->currentText()));
    if (edTNVED->count() > 0)
        edTNVED->setCurrentIndex(0);
    // With the cursor at the start, the beginning of a long code text stays in view.
    edTNVED->lineEdit()->setCursorPosition(0);
    edTNVED->setToolTip(edTNVED->currentText());
    UpdateMemo();
}

// Goes by the first four characters of the heading text. If two panels name the same control, the
// later one decides whether it is seen.
void TNkCardForm::applyHeadingPanels()
{
    const QString heading = cbTnved_G->currentText().left(4);
    for (const NkProfile::HeadingPanel& p : m_profile.headingPanels)
        for (const QString& name : p.controls)
            if (QWidget* w = control(name))
                w->setVisible(p.headings.contains(heading));
}

void TNkCardForm::kitCardKind()
{
    // The ordinary card is restored in full first, so the blocks below need to describe only how a
    // type differs from it, and no type has to undo the one before.
    lbGtin->show();
    acGtinBox->show();
    acGtinBox->setEnabled(true);
    acGtinBox->setEditText(QString());
    sbGenerateGTIN->show();
    sbMyGtin->show();
    pNabor->hide();
    sbSaveGtin->show();
    ckbMy->show();
    nAddNabor->setVisible(false);
    gbOptional->show();
    cbNotMandat->show();
    applyHeadingLayout(m_profile.headingOfItem(cbTnved_G->currentText()));
    showUnitRows(true);
    // Together with the emptied GTIN this ends the link to a catalogue card, so a change of type
    // starts a new card.
    edGoodId->clear();
    // A control one kind shows is hidden for the others, one it hides shown.
    const auto setShown = [this](const QStringList& names, bool shown) {
        for (const QString& name : names)
            if (QWidget* w = control(name))
                w->setVisible(shown);
    };
    // Undoes the marks of all types before the chosen one sets its own at the end: a control only
    // type A shows is hidden here, and comes back only if A is the choice.
    for (const NkProfile::CardKind& k : m_profile.cardKinds) {
        setShown(k.shows, false);
        setShown(k.hides, true);
    }
    const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText());
    gbKart->setTitle(kind && !kind->title.isEmpty() ? kind->title : u"Карточка товара"_s);
    // A type the profile does not list stays the ordinary card.
    if (!kind)
        return;
    if (kind->set) {
        pNabor->show();
        // The tick keeps kitComposeName from writing a name, since a set's name is not composed
        // from the unit editors. It has to be set before the name is cleared, or the name could be
        // composed again.
        ckbMy->setChecked(true);
        ckbMy->hide();
        mmNK->clear();
        sgNabor->setColCount(3);
        // Leaves rows already entered alone and only makes sure of one empty row under the titles.
        if (sgNabor->RowCount() < 2)
            sgNabor->setRowCount(2);
        sgNabor->setRows(0, {u"ГТИН"_s, u"Кол-во"_s, u"Название"_s});
        sgNabor->setColWidths(0, 90);
        sgNabor->setColWidths(1, 50);
        sgNabor->setColWidths(2, 307);
        sbSaveGtin->hide();
        PageControl1->setTabVisible(PageControl1->indexOf(tsDop), false);
        showUnitRows(false);
        gbOptional->hide();
        cbNotMandat->hide();
        nAddNabor->setVisible(true);
    }
    if (!kind->gtin) {
        acGtinBox->setEditText(QString());
        acGtinBox->hide();
        lbGtin->hide();
        sbGenerateGTIN->hide();
        sbMyGtin->hide();
    }
    setShown(kind->shows, true);
    setShown(kind->hides, false);
}

void TNkCardForm::ACcbVidDropDown()
{
    // Clearing the box would lose what was typed, so the text is kept and put back; blocked
    // signals keep the refill from passing for a change of kind.
    const QString text = ACcbVid->currentText();
    const QSignalBlocker quiet(ACcbVid);
    ACcbVid->clear();
    ACcbVid->addItems(unitList(u"ListVid"_s));
    ACcbVid->setEditText(text);
}

void TNkCardForm::ACcbColorDropDown()
{
    // A group without a colour list keeps the colours its box was made with.
    if (!m_profile.lists.contains(u"ListColor"_s))
        return;
    const QString text = ACcbColor->currentText();
    const QSignalBlocker quiet(ACcbColor);
    ACcbColor->clear();
    ACcbColor->addItems(unitList(u"ListColor"_s));
    ACcbColor->setEditText(text);
}

void TNkCardForm::ACcbVidSelect()
{
    // Only this exact entry opens the own-kind box, and the kind's box gives up width for it.
    const bool own = ACcbVid->currentText() == u"НЕТ В СПРАВОЧНИКЕ"_s;
    // At most these widths: a page narrower than the kind's row shrinks the box rather
    // than letting it lie under the own-kind box.
    ACcbVid->setMinimumWidth(0);
    ACcbVid->setMaximumWidth(own ? 150 : 345);
    lbMyVid->setVisible(own);
    ACcbVidMy->setVisible(own);
    UpdateMemo();
}

void TNkCardForm::ckbMyClick()
{
    mmNK->setEnabled(ckbMy->isChecked());
}

// Ticking shows the additional page and turns to it; unticking hides it and returns to the first
// page, so that no hidden page stays current.
void TNkCardForm::cbNotMandatClick()
{
    const int page = PageControl1->indexOf(tsDop);
    PageControl1->setTabVisible(page, cbNotMandat->isChecked());
    PageControl1->setCurrentIndex(cbNotMandat->isChecked() ? page : 0);
}

// Tells whether the user can see a control on an ordinary page, which excludes the additional
// page, the settings page and pages whose tab is hidden. optionalCellsNow uses it for fields
// placed outside the additional page.
bool TNkCardForm::inSightWithoutSwitch(const QString& name) const
{
    QWidget* w = control(name);
    if (!w || !reachable(w))
        return false;
    for (int p = 0; p < PageControl1->count(); ++p) {
        QWidget* page = PageControl1->widget(p);
        if (page != tsDop && page != tsSettings && PageControl1->isTabVisible(p) && page->isAncestorOf(w))
            return true;
    }
    return false;
}

// With the switch on, all optional cells are written; with it off or its box absent, only those
// whose editors are in plain sight. This keeps values hidden behind the switch out of the saved
// row. A profile that names no switch gives no optional cells at all.
QList<NkProfile::Cell> TNkCardForm::optionalCellsNow() const
{
    if (m_profile.row.optionalSwitch.isEmpty())
        return {};
    const auto* on = qobject_cast<QCheckBox*>(control(m_profile.row.optionalSwitch));
    if (on && on->isChecked())
        return m_profile.row.optional;
    QList<NkProfile::Cell> cells;
    for (const NkProfile::Cell& cell : m_profile.row.optional)
        if (inSightWithoutSwitch(cell.editor))
            cells << cell;
    return cells;
}

void TNkCardForm::cbNoSertClick()
{
    // Everything below follows this one tick, so the method may be called again at any time, as
    // loading a row and clearing the card do after setting the box from code.
    const bool none = cbNoSert->isChecked();
    Label33->setText(none ? u"Основание для отсутствия: "_s : u"Свидетельство о ГР: "_s);
    for (QWidget* w : {static_cast<QWidget*>(lbDS), static_cast<QWidget*>(lbSS), static_cast<QWidget*>(edDS),
                       static_cast<QWidget*>(edSS), static_cast<QWidget*>(edSGR), static_cast<QWidget*>(tDS),
                       static_cast<QWidget*>(tSS)})
        w->setVisible(!none);
    edOtkP->setVisible(none);
    // A group whose map "permitSwitch" names its "attach" box (the permit documents
    // attached to the codes) has nothing to attach without them, and attaches them
    // again once they are required.
    const QString attachBox = m_profile.maps.value(u"permitSwitch"_s).value(u"attach"_s);
    if (auto* attach = qobject_cast<QCheckBox*>(attachBox.isEmpty() ? nullptr : control(attachBox))) {
        attach->setChecked(!none);
        attach->setVisible(!none);
    }
    if (none)
        edOtkPSelect();
    else
        edOtkP->setToolTip(QString());
}

void TNkCardForm::edOtkPSelect()
{
    // Reasons and hints are paired by position, so both lists must keep the same order. A reason
    // not on the list, or one past the last hint, gets an empty tooltip.
    const qsizetype at = m_profile.list(u"reasons"_s).indexOf(edOtkP->currentText());
    const QStringList& hints = m_profile.list(u"reasonHints"_s);
    edOtkP->setToolTip(at >= 0 && at < hints.size() ? hints.at(at) : QString());
}

void TNkCardForm::pGruppMouseMove()
{
    pGrupp->setToolTip(cbTnved_G->currentText());
}

void TNkCardForm::edTNVEDChange()
{
    edTNVED->setToolTip(edTNVED->currentText());
}

bool TNkCardForm::edTNVEDKeyPress(QChar key) const
{
    return platform::isDigitOrBackspace(key);
}

// The key branches return true and so stop the event, while the mouse branches do their work and
// still pass it on to the base filter.
bool TNkCardForm::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter typed in an editing box ends the typing there and presses no
    // button: as a dialog the form would press its default one ("Заполнить доступными",
    // which looks the GTIN up and empties the card). A focused button takes its own
    // Return before the key comes up to the form.
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->ignore();
            return true;
        }
    }
    if (PageControl1 && (watched == PageControl1 || watched == PageControl1->tabBar()) &&
        event->type() == QEvent::KeyPress) {
        // The tab widget's own keys (Ctrl+Tab, Ctrl+PageDown, the tab bar's arrows) would
        // turn to a page whose tab is hidden: the next page the user can see is turned to.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool back = key->key() == Qt::Key_Backtab || key->modifiers() & Qt::ShiftModifier;
        // A step of 0 means the key is none of the page keys and goes on as usual. The Ctrl keys
        // go round from the last page to the first, the arrows stop at the ends.
        int step = 0;
        bool round = true;
        if (ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
            step = back ? -1 : 1;
        else if (ctrl && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp))
            step = key->key() == Qt::Key_PageUp ? -1 : 1;
        else if (watched == PageControl1->tabBar() && !ctrl &&
                 (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            step = key->key() == Qt::Key_Left ? -1 : 1;
            round = false;
        }
        if (step != 0) {
            const int pages = PageControl1->count();
            // Tries each other page at most once. With 4 pages, page 0 current and step -1, at
            // runs -1, -2, -3, which the remainder turns into pages 3, 2 and 1; the added page
            // count is needed because the remainder of a negative number is negative in C++.
            for (int i = 1, at = PageControl1->currentIndex() + step; i < pages; ++i, at += step) {
                if (!round && (at < 0 || at >= pages))
                    break;
                const int page = (at % pages + pages) % pages;
                if (PageControl1->isTabVisible(page) && PageControl1->isTabEnabled(page)) {
                    PageControl1->setCurrentIndex(page);
                    break;
                }
            }
            // The key is used up even if no other page could be shown, otherwise the tab widget
            // would act on it itself.
            return true;
        }
    }
    if (watched == pGrupp && event->type() == QEvent::MouseMove)
        pGruppMouseMove();
    // A text editor gets its mouse events on its viewport, so that is the object to compare with.
    if (mmSostavNabor && watched == mmSostavNabor->viewport() && event->type() == QEvent::MouseButtonRelease)
        mmSostavNaborMouseUp();
    if (acGtinBox && (watched == acGtinBox || watched == acGtinBox->lineEdit()) &&
        event->type() == QEvent::MouseButtonDblClick && m_profile.switches.gtinBoxUnlocks)
        acGtinBoxDblClick();
    return platform::TForm::eventFilter(watched, event);
}

void TNkCardForm::acGtinBoxDblClick()
{
    // Once the box is enabled, kitCheckCard no longer asks whether an existing card is to be
    // changed.
    acGtinBox->setEnabled(true);
}

void TNkCardForm::SpeedButton3Click()
{
    // The picker of the group whose slot holds this form.
    for (const GroupForms::Slot& slot : GroupForms::groupSlots)
        if (slot.card == this && slot.picker) {
            // Opens the picker modally and stops at the first fitting slot. A form without a slot,
            // or whose slot has no picker, does nothing.
            slot.picker->ShowModal();
            return;
        }
}
