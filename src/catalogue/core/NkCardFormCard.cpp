// The single-card editor of the card form: the check of the card in the editors, its
// row added to the working table, a row put back into the editors, the table's
// sorting and deleting, the reset for a new card and the GTIN buttons.
#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkEditorTools.h"
#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;

namespace {

// Moves one card between the editors and the grid sgNK, in both directions, and keeps the grid's
// rows in order. Saving runs the check, refuses duplicates and mixed headings, then appends a row
// from the profile's cell lists; a click on a row in mode "TK" sends its cells back through
// loadCell. ModeNK decides what the grid holds and so which of these paths apply. Row 0 of the
// grid is its titles, so cards start at row 1, and m_carried is indexed by the same row numbers
// and must move with them. The GTIN buttons fill acGtinBox, from which the check and the save
// read, and they clear edGoodId so that the editors stop standing for a catalogue card.
const platform::Buttons kOkCancel = platform::Buttons(platform::Button::OK) | platform::Button::Cancel;

// Reads result.drafts and keeps the order of the answer. An unparsed answer, a "drafts" that is no
// array and drafts without a GTIN all end in a shorter or empty list, so callers need to test only
// for emptiness.
QStringList gtinsOf(const std::optional<nlohmann::json>& answer)
{
    QStringList out;
    if (!answer)
        return out;
    const nlohmann::json& drafts = jt::member(jt::member(*answer, "result"), "drafts");
    if (!drafts.is_array())
        return out;
    for (const nlohmann::json& d : drafts) {
        const QString gtin = jt::text(d, "gtin");
        if (!gtin.isEmpty())
            out << gtin;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- the check

bool TNkCardForm::kitCheckCard()
{
    // The checks run in a fixed order: own kind, name and brand, GTIN, unit fields. The first one
    // that fails tells the user and returns false. The method is not a pure test: it rewrites the
    // name and brand in their editors, and it may fetch a new GTIN or empty the GTIN box.
    const NkProfile::CardCheck& c = m_profile.check;
    // Returns false every time, so that a failed check can end with "return refuse(...)". The
    // focus moves only if this form has the control.
    const auto refuse = [this](const NkProfile::Required& r) {
        MessageDlgCenter(r.message, platform::MsgType::Error, platform::Button::OK);
        if (QWidget* w = control(r.control))
            w->setFocus();
        return false;
    };
    const QString type = cbTovarGtin->currentText();
    // A set asks no own kind and no unit fields; a kind without a GTIN box asks only
    // whether a catalogue card is to change.
    const NkProfile::CardKind* kind = m_profile.cardKind(type);
    // A type the profile knows is judged by its flags alone; the caption is compared only for a
    // type the profile does not list.
    const bool set = kind ? kind->set : type == u"Набор"_s;
    const bool noGtin = kind ? !kind->gtin : type == u"Техническая карточка"_s;
    // The own kind is required only while the kind box shows the "not listed" entry. Any other
    // text in that box passes here.
    if (!set && !c.kindControl.isEmpty() && textOf(c.kindControl).trimmed() == c.notListed &&
        textOf(c.ownKind.control).trimmed().isEmpty())
        return refuse(c.ownKind);
    for (const NkProfile::Required* r : {&c.name, &c.brand}) {
        if (r->control.isEmpty())
            continue;
        // The trimmed one-line text is written back to the editor, so that what was checked is
        // also what the row later takes from it.
        const QString text = NkCardKit::OneLineTrimmed(textOf(r->control));
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control(r->control))) {
            // Setting the text of a memo resets its cursor and undo history, so it is touched only
            // when the text really differs.
            if (memo->toPlainText() != text) {
                const QSignalBlocker quiet(memo);
                memo->setPlainText(text);
            }
        } else if (textOf(r->control) != text) {
            setTextOf(r->control, text);
        }
        if (text.isEmpty())
            return refuse(*r);
    }
    // A disabled GTIN box is taken as the mark of a card that already exists. Refusing the
    // question empties and unlocks the box, so the user goes on with a new GTIN instead of the old
    // one.
    const auto askChange = [this] {
        if (MessageDlgCenter(u"Вы действительно хотите внести изменения в существующую карточку?"_s,
                             platform::MsgType::Warning, kOkCancel) == platform::ModalResult::OK)
            return true;
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(true);
        return false;
    };
    if (noGtin) {
        // Without a GTIN box the existing card is still confirmed, but after a refusal the type's
        // handler is run again to set the editors up for the chosen type.
        if (!acGtinBox->isEnabled() && !askChange()) {
            cbTovarGtinSelect();
            return false;
        }
    } else {
        // A type missing from gtinNouns leaves the noun empty, and that skips both the length test
        // and the question about changing an existing card.
        QString noun;
        for (const auto& [t, n] : c.gtinNouns)
            if (t == type)
                noun = n;
        if (!noun.isEmpty()) {
            // A GTIN-14 read back with its leading zero is the GTIN-13 the fetch takes it as.
            if (!c.gtinLengths.contains(
                    int(NkCardKit::GtinWithoutLeadingZero(acGtinBox->currentText()).size()))) {
                // A group may word the question its own way, the noun in place of "%1".
                const QString& own = c.gtinQuestion;
                const QString question = !own.isEmpty()
                                             ? own.arg(noun)
                                             : u"Для создания (редактирования) "_s + noun +
                                                   u" необходимо указать ГТИН.\r\n"_s + QString(29, u' ') +
                                                   u"Сгенерировать новый ГТИН?"_s;
                // Cancel leaves the text as typed and puts the focus on the box, so that the user
                // can correct the GTIN by hand.
                if (MessageDlgCenter(question, platform::MsgType::Warning, kOkCancel) !=
                    platform::ModalResult::OK) {
                    acGtinBox->setFocus();
                    return false;
                }
                // The generator returns nothing and tells the user about its own failures, so an
                // empty box afterwards ends the check without a second message.
                sbGenerateGTINClick();
                if (acGtinBox->currentText().isEmpty())
                    return false;
            }
            // The generator enables the box, so after a new GTIN was made this question is not
            // asked; it concerns a box that is still locked.
            if (!acGtinBox->isEnabled() && !askChange())
                return false;
        }
    }
    if (set)
        return true;
    // The fields are tested in the profile's order, which decides which of several empty ones is
    // named and focused first.
    for (const NkProfile::Required& r : c.unitFields)
        if (textOf(r.control).trimmed().isEmpty())
            return refuse(r);
    return true;
}

// ---------------------------------------------------------------- adding a card

void TNkCardForm::sbSaveGtinClick()
{
    // Each refusal below returns before this method changes the grid. Only after the last of them
    // are the mode switched, the columns fitted, the row appended and the used GTINs taken out of
    // the box. A new refusal belongs above that point, or it would leave a half-added row.
    UpdateMemo();
    PageControl1->setCurrentIndex(0);
    // The set table has its own seven columns; a card row does not belong there.
    if (ModeNK == "NABOR"_L1) {
        platform::prompt().showMessage(
            u"Сейчас открыта таблица наборов. Очистите ее, чтобы добавлять карточки товаров."_s);
        return;
    }
    if (!CheckKartNK())
        return;
    // A card the catalogue holds goes to the table only as its change, and only with
    // the one-card document it would be sent as (its id a number among them): never
    // as a new card for a GTIN the catalogue already has.
    if (!edGoodId->text().trimmed().isEmpty()) {
        QString refusal;
        // The document itself is dropped; only the refusal text matters here, and an empty one
        // lets the card through.
        editorsDocument(1, refusal);
        if (!refusal.isEmpty()) {
            MessageDlgCenter(refusal, platform::MsgType::Error, platform::Button::OK);
            return;
        }
    }
    const NkProfile::CardCheck& c = m_profile.check;
    // A row goes where the editors write it: a group whose working table also takes
    // another layout (its attribute table) names the GTIN's cell in its row.
    int gtinCol = m_profile.feed.colGtin;
    // The first cell written from acGtinBox wins; without such a cell the feed's own GTIN column
    // stands.
    for (const NkProfile::Cell& cell : m_profile.row.cells)
        if (cell.editor == "acGtinBox"_L1) {
            gtinCol = cell.col;
            break;
        }
    // In mode "AL" the grid's rows are cleared further down, so neither the duplicate test nor the
    // heading test has anything to protect there.
    if (ModeNK != "AL"_L1) {
        const QString gtin = acGtinBox->currentText();
        // Rows are compared by exact text from row 1 on. A blank GTIN is no duplicate, so several
        // cards without one may stand in the table.
        for (int r = 1; r < sgNK->RowCount(); ++r)
            if (!gtin.trimmed().isEmpty() && sgNK->ColCount() > gtinCol && sgNK->Cells(gtinCol, r) == gtin) {
                platform::prompt().showMessage(
                    u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
                return;
            }
        // Column 0 of a card row holds its four-character heading. If apartHeadings held only
        // 6302, a 6302 card would be refused by a 6109 row and a 6109 card by a 6302 row, while
        // 6109 and 6110 could share the table. Two different headings that are both on the list do
        // not mix either.
        const QString heading = cbTnved_G->currentText().left(4);
        const bool apart = c.apartHeadings.contains(heading);
        for (int r = 1; r < sgNK->RowCount(); ++r) {
            const QString rowHeading = sgNK->Cells(0, r);
            const bool rowApart = c.apartHeadings.contains(rowHeading);
            if ((apart && rowHeading != heading) || (!apart && rowApart)) {
                platform::prompt().showMessage(c.apartMessage);
                return;
            }
        }
    }
    if (ModeNK == "AL"_L1)
        ClearSgNk();
    ModeNK = u"TK"_s;
    N1->setVisible(false);
    N2->setVisible(false);
    nDelKart->setVisible(true);
    pSignAll->hide();
    sbDelOne->show();
    pDraft->show();
    pModerat->show();
    pSearsh->show();
    const int columns = int(m_profile.layouts.value(u"TK"_s).titles.size());
    sgNK->beginUpdate();
    // The rows already there keep their cells of the table's columns; what a workbook
    // brought past them goes.
    sgNK->setColCount(std::max(columns, std::min(sgNK->ColCount(), tableColumns())));
    sgNK->setShowGrid(true);
    // The old row count is the index of the new last row: with titles and three cards the count is
    // 4, so the card gets row 4 and the count becomes 5.
    const int row = sgNK->RowCount();
    sgNK->setRowCount(row + 1);
    sgNK->endUpdate();
    // The lists are written in this order, so where two cells name the same column the later one
    // overwrites: the common cells first, then those of the layout variant, then the optional
    // ones.
    QList<NkProfile::Cell> cells = m_profile.row.cells;
    cells += m_profile.row.variants.value(layoutVariant());
    cells += optionalCellsNow();
    // A kind fills only its own columns; the others of its row stay empty.
    if (const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText());
        kind && !kind->columns.isEmpty())
        cells.removeIf([kind](const NkProfile::Cell& c) { return !kind->columns.contains(c.col); });
    StepRun run{Step::WriteRow};
    run.row = row;
    runStep(run, [&](StepRun& r) { kitWriteRow(r.row, cells); });
    carryEditors(row);
    sgNK->setFixedRows(1);
    AutoSizeSgNK(1);
    TitleSgNK();
    AutoSizeSgNK(0);
    // A free GTIN is used once: those of the table leave the box's list.
    const QSignalBlocker quiet(acGtinBox);
    // The whole table is gone through, not just the new row, so a GTIN that came in some other way
    // leaves the list too. Blocked signals keep the removals from counting as the user's choice.
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        const int at = acGtinBox->findText(sgNK->Cells(gtinCol, r));
        if (at >= 0 && !sgNK->Cells(gtinCol, r).isEmpty())
            acGtinBox->removeItem(at);
    }
    // Puts the next free GTIN in the box, ready for the following card.
    if (acGtinBox->count() > 0)
        acGtinBox->setCurrentIndex(0);
}

// Writes the given cells into one existing row and does not change the size of the grid: a cell
// whose column lies past the last one is dropped. Cells for which cellValue clears the write flag
// keep what they hold.
void TNkCardForm::kitWriteRow(int row, const QList<NkProfile::Cell>& cells)
{
    const int columns = sgNK->ColCount();
    bool countryWarned = false;
    for (const NkProfile::Cell& cell : cells) {
        bool write = true;
        QString value = cellValue(cell, false, write);
        if (!write)
            continue;
        if (cell.take == "alpha2"_L1) {
            // A country entry is recognised by its "|". Text without one was not taken from the
            // list, so its cell is emptied instead of getting a wrong code; a blank editor is left
            // without a warning.
            const QString typed = textOf(cell.editor).trimmed();
            if (!typed.isEmpty() && !typed.contains(u'|')) {
                countryWarned = true;
                value.clear();
            }
        }
        if (cell.col < columns)
            sgNK->setCells(cell.col, row, value);
    }
    // The warning waits until the loop is done, so the row is complete before the message opens
    // and the message comes only once.
    if (countryWarned)
        platform::prompt().showMessage(m_profile.text(u"countryUnlisted"_s));
}

// ---------------------------------------------------------------- a row back into the editors

void TNkCardForm::loadCell(const NkProfile::LoadCell& cell, const QString& value)
{
    // The profile's "how" selects the way a value gets into its editor; an unknown one falls
    // through to plain text. Box-only ways do nothing if the control is absent or is no combo box.
    QWidget* w = control(cell.editor);
    auto* box = qobject_cast<QComboBox*>(w);
    const QString& how = cell.how;
    // The searches below see only the items already in a box, so a list that is filled on opening
    // has to be filled first.
    if (how == "group"_L1 || how == "tnved"_L1 || how == "prefix"_L1 || how == "prefixUpper"_L1 ||
        how == "item"_L1 || how == "type"_L1)
        NkDropDownBox::FillDropDownList(box);
    if (how == "group"_L1) {
        if (!box)
            return;
        const int at = NkCardKit::FirstBeginning(box, value);
        {
            // The signal is blocked and the handler called by hand, so it runs once even if the
            // index stays the same. That handler refills the code, category and gender lists and
            // in mode "TK" writes the heading's sample, so the profile must list this cell before
            // the cells that depend on it, or their values would be overwritten.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(at);
        }
        cbTnved_GChange();
    } else if (how == "tnved"_L1) {
        if (!box)
            return;
        // A heading split into subtypes lists the codes of one subtype at a time: the
        // subtype of the row's code is chosen first, so that its code is found.
        const NkProfile::Heading* heading = m_profile.heading(cbTnved_G->currentText().left(4));
        auto* subtype = qobject_cast<QComboBox*>(control(u"cbTip6302"_s));
        if (heading && subtype && !heading->subtypes.isEmpty() && !value.isEmpty())
            for (int i = 0; i < heading->subtypes.size(); ++i) {
                const QStringList& codes = heading->subtypes.at(i).codes;
                // The value may be a full code or just its beginning; the first subtype with a
                // fitting code is taken and the search stops there.
                if (std::none_of(codes.cbegin(), codes.cend(),
                                 [&](const QString& c) { return c.startsWith(value); }))
                    continue;
                // The lists are rebuilt only when the subtype really changes, because
                // FillTnvedGroup also resets the category and writes the samples again.
                if (subtype->currentIndex() != i) {
                    const QSignalBlocker quiet(subtype);
                    subtype->setCurrentIndex(i);
                    FillTnvedGroup(heading->code.toInt());
                }
                break;
            }
        // The text is set before the search, so a code the list does not have still stays in the
        // box as typed text. An empty value is not searched for, as every item begins with
        // nothing.
        box->setEditText(value);
        const int at = value.isEmpty() ? -1 : NkCardKit::FirstBeginning(box, value);
        if (at >= 0)
            box->setCurrentIndex(at);
        box->setToolTip(box->currentText());
    } else if (how == "prefix"_L1 || how == "prefixUpper"_L1) {
        if (box)
            box->setCurrentIndex(
                NkCardKit::FirstBeginning(box, how == "prefix"_L1 ? value : value.toUpper()));
    } else if (how == "item"_L1 || how == "type"_L1) {
        if (!box)
            return;
        // With a non-empty items list, a value outside it goes to "otherwise" even if the box
        // offers it. With items A and B, the value C is not looked up at all.
        int at = -1;
        if (cell.items.isEmpty() || cell.items.contains(value))
            at = box->findText(value);
        box->setCurrentIndex(at >= 0 ? at : cell.otherwise);
        if (how == "type"_L1)
            cbTovarGtinSelect();
    } else if (how == "kind"_L1) {
        setTextOf(cell.editor, value);
        // Run by hand so that the own-kind box appears or disappears to match the kind just
        // loaded.
        ACcbVidSelect();
    } else if (how == "country"_L1) {
        setTextOf(cell.editor, NkCardRek::CountryEntryOf(value));
    } else if (how == "reason"_L1) {
        setTextOf(cell.editor, value);
        // A reason in the row means the card has no permit documents, so the tick follows from
        // whether the cell is empty. The text goes in first, because the handler looks up the hint
        // for the reason shown.
        cbNoSert->setChecked(!value.isEmpty());
        cbNoSertClick();
    } else if (how == "date"_L1) {
        if (auto* date = qobject_cast<QDateEdit*>(w); date && !value.isEmpty()) {
            // A cell that is no date leaves the date empty, never today's.
            const QDate d = QDate::fromString(value, u"dd.MM.yyyy"_s);
            // Only text that fits dd.MM.yyyy in full is a date: "31.12" without a year gives the
            // minimum date.
            date->setDate(d.isValid() ? d : date->minimumDate());
        }
    } else {
        setTextOf(cell.editor, value);
    }
}

// What a click does depends on the mode. On the titles it hides the row actions, in a mode other
// than "TK" it only sets which actions the row's status allows, and in "TK" it loads the row into
// the editors, replacing what they held.
void TNkCardForm::sgNKClick()
{
    const int row = sgNK->Row();
    if (row <= 0) {
        for (QAction* a : {N1, N2, nDelKart, N4})
            a->setVisible(false);
        return;
    }
    if (ModeNK != "TK"_L1) {
        nDelKart->setVisible(m_profile.switches.listDeletes);
        const QString status = sgNK->Cells(m_profile.statusColumn, row);
        // The status is searched for these words, not compared as a whole, so a cell with further
        // text around them still counts.
        N2->setVisible(status.contains(u"Черновик"_s) || status.contains(u"Требует изменений"_s));
        N4->setVisible(status.contains(u"Ожидает подписания"_s));
        return;
    }
    // A row of the table passed the checks when it was added.
    m_readFaults.clear();
    StepRun run{Step::LoadRow};
    run.row = row;
    runStep(run, [this](StepRun& r) { kitLoadRow(r.row); });
    PageControl1->setCurrentIndex(0);
    UpdateMemo();
    N4->setVisible(false);
}

// Loads the profile's cells strictly in their order, because some of them refill lists or reset
// editors that later ones write to.
void TNkCardForm::kitLoadRow(int row)
{
    // A row's cell, whether typed, pasted or from a workbook, goes into its editor as a
    // card read from the catalogue brings its value: an editor holds no more than that.
    const auto cellAt = [&](int col) { return NkCardAnswers::CardText(sgNK->Cells(col, row)).trimmed(); };
    const NkProfile::RowToEditors& load = m_profile.load;
    for (const NkProfile::LoadCell& cell : load.cells)
        loadCell(cell, cellAt(cell.col));
    // The layout variant is asked for only now, when the common cells are already in the editors,
    // and the "after" cells follow last so that nothing loaded earlier overwrites them.
    for (const NkProfile::LoadCell& cell : load.variants.value(layoutVariant()))
        loadCell(cell, cellAt(cell.col));
    for (const NkProfile::LoadCell& cell : load.after)
        loadCell(cell, cellAt(cell.col));
    // Reads the editors, so it has to follow all the loading. One filled field is enough to tick
    // the box and show the tab, none hides it again, and an empty name list leaves both alone.
    // cbNotMandatClick would also turn to that page.
    if (!load.optionalWhenAny.isEmpty()) {
        bool any = false;
        for (const QString& name : load.optionalWhenAny)
            any = any || !textOf(name).trimmed().isEmpty();
        cbNotMandat->setChecked(any);
        PageControl1->setTabVisible(PageControl1->indexOf(tsDop), any);
    }
}

// ---------------------------------------------------------------- sorting, deleting

void TNkCardForm::sgNKMouseUp(int col, int row)
{
    // Only a click on a fixed row or column sorts; a click in the body of the table, or outside
    // it, is ignored.
    if (col < 0 || (row >= sgNK->FixedRows() && col >= sgNK->FixedCols()))
        return;
    if (col >= sgNK->ColCount() || sgNK->RowCount() < 2)
        return;
    // The table modes a group's map "unsorted" names keep their rows where they are.
    if (m_profile.maps.value(u"unsorted"_s).contains(ModeNK))
        return;
    const std::vector<int> order = NkCardKit::SortGridByColumn(*sgNK, col, m_profile.switches.sortJoinedKey);
    // What the rows carry goes with them.
    if (!order.empty() && !m_carried.isEmpty()) {
        // Fewer rows may carry something than the grid has, so the list is stretched to the grid's
        // size first; otherwise the lookup below could run past its end.
        m_carried.resize(sgNK->RowCount());
        // The copy is needed because the list is overwritten while it is read. order counts cards
        // from 0 and the rows from 1, hence both "+ 1": for the order 2, 0, 1 the new row 1 takes
        // the old row 3, row 2 the old 1 and row 3 the old 2.
        const QList<Carried> was = m_carried;
        for (size_t r = 0; r < order.size(); ++r)
            m_carried[qsizetype(r) + 1] = was.at(order[r] + 1);
    }
    // In this mode column 0 is a running number, which must count from the top again after the
    // rows have moved.
    if (ModeNK == "AL"_L1)
        for (int r = 1; r < sgNK->RowCount(); ++r)
            sgNK->setCells(0, r, QString::number(r));
}

// Deletes a row together with its entry in m_carried, so use it for sgNK instead of the grid's own
// deleteRow; otherwise the entries below would belong to the wrong rows. It accepts row 0 as well,
// so callers must keep the titles out themselves.
void TNkCardForm::DeleteARow(platform::StringGrid* grid, int row)
{
    if (!grid || row < 0 || row >= grid->RowCount())
        return;
    grid->deleteRow(row);
    if (grid == sgNK && row < m_carried.size())
        m_carried.removeAt(row);
}

void TNkCardForm::sbDelOneClick()
{
    const int row = sgNK->Row();
    // The last card is not deleted as a row: the table is cleared as a whole instead.
    if (row == 1 && sgNK->RowCount() == 2) {
        ClearSgNk();
        return;
    }
    if (row < 1 || row >= sgNK->RowCount())
        return;
    DeleteARow(sgNK, row);
    if (ModeNK == "AL"_L1) {
        // The selection stays in place, on the row that moved up, or goes to the new last one:
        // with 6 rows and row 5 deleted, 5 rows are left and row 4 is selected.
        sgNK->setRow(std::min(row, sgNK->RowCount() - 1));
        for (int r = 1; r < sgNK->RowCount(); ++r)
            sgNK->setCells(0, r, QString::number(r));
    }
}

void TNkCardForm::nDelKartClick()
{
    sbDelOneClick();
    // The title row is not counted, and an empty table shows a blank total instead of 0.
    const int left = sgNK->RowCount() - 1;
    lbItog->setText(left > 0 ? QString::number(left) : QString());
}

// The question is asked only in mode "TK" with at least one card; in the other modes the table is
// cleared at once.
void TNkCardForm::cbClearNKClick()
{
    if (ModeNK == "TK"_L1 && sgNK->RowCount() > 1 &&
        MessageDlgCenter(u"Вы уверены, что хотите очистить данные в таблице?"_s, platform::MsgType::Warning,
                         kOkCancel) != platform::ModalResult::OK)
        return;
    ClearSgNk();
}

// ---------------------------------------------------------------- a new card

void TNkCardForm::kitClearCard()
{
    // A filled edGoodId makes the save treat the card as a change to a catalogue card, so it must
    // be empty for a new one.
    edGoodId->clear();
    for (QComboBox* box : {cbTovarGtin, cbTnved_G, cbKategoriya}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker quiet(edTNVED);
        edTNVED->clear();
    }
    // The editors are looked up by name because a group's form may lack some of them; a missing
    // one is skipped.
    for (const QString& name :
         {u"ACcbVid"_s, u"ACcbVidMy"_s, u"ACcbColor"_s, u"edArtikul"_s, u"ACcbSize"_s, u"mmSostav"_s,
          u"ACcbBrand"_s, u"mmNK"_s, u"ACcbCountry"_s, u"edSGR"_s, u"edDS"_s, u"edSS"_s, u"edOtkP"_s,
          u"edProduser"_s, u"edImporter"_s, u"edKodProd"_s, u"edRost"_s})
        if (QWidget* w = control(name)) {
            const QSignalBlocker quiet(w);
            // A box without an editable text can be emptied only by having no item selected; the
            // others take an empty text.
            if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable())
                box->setCurrentIndex(-1);
            else
                setTextOf(name, QString());
        }
    for (const QString& name : {u"cbPol"_s, u"cbStandart"_s, u"cbArtikul"_s, u"acCbSizeType"_s})
        if (auto* box = qobject_cast<QComboBox*>(control(name))) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(-1);
        }
    ckbMy->setChecked(false);
    tDS->setDate(QDate(2020, 1, 1));
    tSS->setDate(QDate(2020, 1, 1));
    cbNoSert->setChecked(false);
    // Called by hand so that the permit fields are shown again to match the box just unticked.
    cbNoSertClick();
    if (auto* age = qobject_cast<QComboBox*>(control(u"cbAge"_s)))
        age->setCurrentIndex(age->count() > 0 ? 0 : -1);
    mmSostavNabor->clear();
    edKolNabor->clear();
    sbClearNaborClick();
    pSostavNabor->hide();
}

bool TNkCardForm::acGtinBoxKeyPress(QChar key) const
{
    return platform::isDigitOrBackspace(key);
}

// ---------------------------------------------------------------- GTINs

void TNkCardForm::writeTechGtin(bool on)
{
    // Stores "1" or "0" only if the group has a settings section and the key; otherwise it writes
    // nothing. The generator passes true when a refusal has turned the card into a technical one,
    // and false when it got a GTIN.
    const QString section = settingsSection();
    if (section.isEmpty() || !hasKey(u"techgtin"_s))
        return;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    ini.WriteString(section, AppSettings::nameOf(CatalogueSettings::techgtin), on ? u"1"_s : u"0"_s);
}

// Both the id and the lock go before the request, so even a failed request leaves the editors
// detached from the catalogue card they showed.
void TNkCardForm::sbGenerateGTINClick()
{
    edGoodId->clear();
    acGtinBox->setEnabled(true);
    const NK_ALL::Answer answer = GenerateGtin(1);
    // The map "noAnswer": a group's own words where no answer came, by request.
    if (const QString said = m_profile.maps.value(u"noAnswer"_s).value(u"oneGtin"_s);
        answer.code == 0 && !said.isEmpty()) {
        platform::prompt().showMessage(said);
        return;
    }
    if (answer.code != 200) {
        platform::prompt().showMessage(
            m_profile.text(u"oneGtinError"_s).arg(answer.code).arg(HttpResultText(answer.code)));
        return;
    }
    const std::optional<nlohmann::json> parsed = jt::parse(answer.text);
    if (!parsed) {
        platform::prompt().showMessage(u"Произошла ошибка при разборе ответа. Попробуйте позже."_s);
        return;
    }
    const QStringList gtins = gtinsOf(parsed);
    // A 200 answer without drafts is a refusal, and its reason is taken from result.error.
    if (gtins.isEmpty()) {
        platform::prompt().showMessage(NkCardKit::GtinRefusalText(
            m_profile, u"oneGtinRefused"_s, jt::text(jt::member(*parsed, "result"), "error")));
        if (!m_profile.switches.refusedGtinTechnical)
            return;
        // Selecting the item from code does not count as the user's choice, so the type's handler
        // is called by hand to rearrange the editors.
        cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(u"Техническая карточка"_s));
        cbTovarGtinSelect();
        writeTechGtin(true);
        return;
    }
    {
        const QSignalBlocker quiet(acGtinBox);
        acGtinBox->clear();
        acGtinBox->addItems(gtins);
        acGtinBox->setCurrentIndex(0);
    }
    writeTechGtin(false);
}

void TNkCardForm::sbSearchGTINClick()
{
    const NkProfile::Switches& w = m_profile.switches;
    const QString text = acGtinBox->currentText();
    // The length is taken before trimming, so surrounding spaces count towards it.
    if (!w.searchGtinLengths.contains(int(text.size()))) {
        platform::prompt().showMessage(m_profile.text(u"searchGtinLength"_s));
        acGtinBox->setFocus();
        return;
    }
    // The GTIN is copied out first, because clearing the card may empty the box it came from.
    const QString gtin = text.trimmed();
    if (w.searchGtinClears)
        ClearKartNK();
    // A lookup that empties the editor reads the card as the list does.
    m_resetBeforeLoad = w.searchGtinClears;
    GetOneTovarGS1(gtin, w.searchGtinKind);
    m_resetBeforeLoad = false;
}

void TNkCardForm::sbMyGtinClick()
{
    edGoodId->clear();
    acGtinBox->setEnabled(true);
    // A kind that has no GTIN of its own (a technical card, an industrial-marking set)
    // asks for none.
    const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText());
    if (cbTovarGtin->currentText() == u"Техническая карточка"_s || (kind && !kind->gtin)) {
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(false);
        return;
    }
    NK_ALL::Request r;
    r.method = u"POST"_s;
    // "exist=1" asks for GTINs that are there already, unlike the generator's button, which asks
    // for one new GTIN.
    r.url = Hosts::NationalCatalogue() + u"/v3/generate-gtins?exist=1"_s;
    r.auth = m_profile.switches.freeGtinsBearer ? NK_ALL::Auth::Bearer : NK_ALL::Auth::ApiKeyElseBearer;
    r.token = host.token ? host.token() : QString();
    r.apikey = m_profile.switches.freeGtinsBearer ? QString() : ApiKeyGS;
    r.keepAliveTimeout = 300;
    r.log = NkCardKit::RequestLog(m_profile, u"freeGtins"_s, NK_ALL::LogRecord::Catalogue);
    const NK_ALL::Answer answer = NK_ALL::Send(r);
    // The map "freeGtins", "noAnswer" "asCode": no answer is told as any failing code.
    const bool noAnswerAsCode = m_profile.maps.value(u"freeGtins"_s).value(u"noAnswer"_s) == "asCode"_L1;
    // Code 0 means no answer came. The group's own text is used only if it has one and the map
    // does not ask for the code; otherwise the case falls to the general message with 0 as its
    // code.
    if (answer.code == 0 && !noAnswerAsCode && !m_profile.text(u"freeGtinNoAnswer"_s).isEmpty()) {
        platform::prompt().showMessage(m_profile.text(u"freeGtinNoAnswer"_s));
        return;
    }
    if (answer.code != 200) {
        platform::prompt().showMessage(
            m_profile.text(u"freeGtinError"_s).arg(answer.code).arg(HttpResultText(answer.code)));
        return;
    }
    // An unreadable answer and one without drafts look the same here. The box then keeps its
    // items, and the filling below works with those.
    QStringList free = gtinsOf(jt::parse(answer.text));
    if (!free.isEmpty()) {
        const QSignalBlocker quiet(acGtinBox);
        acGtinBox->clear();
        acGtinBox->addItems(free);
        acGtinBox->setCurrentIndex(0);
        gbKart->setTitle(u"Карточка товара"_s);
    }
    // Free GTINs go into the table's rows that lack one, never one the table holds.
    const auto takeFree = [&](int gtinCol, const std::function<bool(int)>& wants) {
        QStringList list;
        for (int i = 0; i < acGtinBox->count(); ++i)
            list << acGtinBox->itemText(i);
        for (int r = 1; r < sgNK->RowCount(); ++r)
            list.removeAll(sgNK->Cells(gtinCol, r).trimmed());
        for (int r = 1; r < sgNK->RowCount() && !list.isEmpty() && m_profile.switches.freeGtinsFillRows; ++r)
            if (wants(r) && sgNK->Cells(gtinCol, r).trimmed().isEmpty())
                sgNK->setCells(gtinCol, r, list.takeFirst());
        const QSignalBlocker quiet(acGtinBox);
        // Clearing the box also wipes its text, so when nothing is left over the text shown before
        // is put back.
        const QString shown = acGtinBox->currentText();
        acGtinBox->clear();
        acGtinBox->addItems(list);
        acGtinBox->setCurrentIndex(list.isEmpty() ? -1 : 0);
        if (list.isEmpty())
            acGtinBox->setEditText(shown);
    };
    const NkProfile::Feed& f = m_profile.feed;
    if (ModeNK == "TK"_L1 && sgNK->ColCount() > std::max(f.colGtin, f.colKind)) {
        const NkProfile::Switches& sw = m_profile.switches;
        // The group's narrower list of kinds is preferred; without one, the kinds that take a GTIN
        // in general are used. The row's kind must match an entry exactly.
        const QStringList& kinds = sw.freeGtinKinds.isEmpty() ? sw.gtinKinds : sw.freeGtinKinds;
        takeFree(f.colGtin, [this, &f, &kinds](int r) { return kinds.contains(sgNK->Cells(f.colKind, r)); });
        sgNK->setColWidths(f.colGtin, 90);
    } else if (ModeNK == "NABOR"_L1 && sgNK->ColCount() > 1) {
        // In a set table the GTIN is in column 0, and only a row with something in column 1 gets
        // one.
        takeFree(0, [this](int r) { return !sgNK->Cells(1, r).trimmed().isEmpty(); });
    }
}
