// The card table of the card form: emptying, fitting, titles, the status filter, the
// search, the country of every row and the editors written into a row.
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "platform/StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The caption of a status word of the profile's several-words table.
QString captionOf(const NkProfile::Profile& p, const char* word)
{
    // The first entry with the status wins. A profile without the word gives an empty caption,
    // which callers must test for before a contains(), since an empty string is contained in any
    // text.
    for (const auto& [status, caption] : p.multi.words)
        if (status == QLatin1String(word))
            return caption;
    return {};
}

// A width of the profile's sizes: the most the widget takes of what its row leaves
// (0: all of it). Never a fixed width: a row that also holds a caption or a button
// would otherwise push the widget over its neighbour or past the page's edge.
void setProfileWidth(QWidget* w, int width)
{
    // The minimum goes to 0 so that a width fixed earlier no longer holds the widget open. With
    // the Expanding policy a width of 120 then means "up to 120", and 0 means no limit.
    w->setMinimumWidth(0);
    w->setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
}

} // namespace

// The kit's own work for the ClearTable step: ClearSgNk runs it unless a group's hook stands
// instead, and drops the carried values afterwards. It leaves one blank cell, not zero rows, and
// the table's buttons and panels hidden.
void TNkCardForm::kitClearTable()
{
    sgNK->beginUpdate();
    sgNK->clearCells();
    sgNK->setFixedRows(0);
    sgNK->setFixedCols(0);
    sgNK->setRowCount(1);
    sgNK->setColCount(1);
    sgNK->endUpdate();
    // Search and saving take their column bound from this mark, so it must not outlive the columns
    // it was set for.
    NkCardKit::SetCarriedColumn(*sgNK, -1);
    sgNK->setShowGrid(false);
    for (QWidget* w :
         {static_cast<QWidget*>(pSignAll), static_cast<QWidget*>(pModerat), static_cast<QWidget*>(pDraft),
          static_cast<QWidget*>(pSearsh), static_cast<QWidget*>(pStatNK), static_cast<QWidget*>(sbDelOne),
          static_cast<QWidget*>(sbSaveXlsx), static_cast<QWidget*>(cbClearNK), static_cast<QWidget*>(sbRek)})
        w->hide();
    for (QAction* a : {N1, N2, nDelKart, N4})
        a->setVisible(false);
    // With one row left this takes the empty branch, which folds the row to no height and gives
    // the country box and the add button their empty-table widths.
    AutoSizeSgNK(0);
    lbItog->clear();
    // Any value but "keep" becomes the mode as it stands, an empty one too.
    if (m_profile.switches.clearMode != "keep"_L1)
        ModeNK = m_profile.switches.clearMode;
}

// Fits the columns from firstCol on, then sets row heights, buttons and box widths by two
// questions: is there a row below the headings, and is the table the card list (mode "AL"). Call
// it after the rows and ModeNK are set, as both are read here.
void TNkCardForm::AutoSizeSgNK(int firstCol)
{
    const NkProfile::Sizes& s = m_profile.sizes;
    NkCardKit::FitColumns(*sgNK, firstCol, s.hideBelow);
    const bool list = ModeNK == "AL"_L1;
    if (sgNK->RowCount() < 2) {
        for (QWidget* w : {static_cast<QWidget*>(sbSaveXlsx), static_cast<QWidget*>(cbClearNK),
                           static_cast<QWidget*>(sbDelOne), static_cast<QWidget*>(pDraft),
                           static_cast<QWidget*>(sbCorrect)})
            w->hide();
        // A table of headings alone counts as empty too, so its heading row stops being fixed and
        // is folded away with the rest.
        sgNK->setFixedRows(0);
        // No visible row: the one empty cell of an empty table is not drawn.
        sgNK->verticalHeader()->setMinimumSectionSize(0);
        sgNK->setDefaultRowHeight(0);
        setProfileWidth(ACcbCountry, s.countryBoxWide);
        // A profile that names no width for the empty table (0 or less) gets the wide one.
        setProfileWidth(sbSaveGtin, s.addButtonEmpty > 0 ? s.addButtonEmpty : s.addButtonWide);
        return;
    }
    sgNK->setFixedRows(1);
    sgNK->setDefaultRowHeight(s.rowHeight);
    sbSaveXlsx->show();
    // This shows pModerat for any table but the card list, whatever the status filter decided
    // about it: a call made after cbStatOtborSelect overrides that choice.
    for (QWidget* w :
         {static_cast<QWidget*>(cbClearNK), static_cast<QWidget*>(sbDelOne), static_cast<QWidget*>(pDraft),
          static_cast<QWidget*>(pModerat), static_cast<QWidget*>(sbCorrect)})
        w->setVisible(!list);
    setProfileWidth(ACcbCountry, list ? s.countryBoxWide : s.countryBoxNarrow);
    setProfileWidth(sbSaveGtin, list ? s.addButtonWide : s.addButtonNarrow);
}

// Writes the headings of a layout into row 0. The table is widened when it has fewer columns than
// titles but never narrowed, and a layout the profile lacks has no titles, so nothing is written.
void TNkCardForm::writeTitles(const QString& layoutName, const QString& variant)
{
    const NkProfile::Layout layout = m_profile.layouts.value(layoutName);
    if (sgNK->ColCount() < layout.titles.size())
        sgNK->setColCount(int(layout.titles.size()));
    // A variant lists only the columns it titles otherwise; the rest fall back to the layout's own
    // title. A column in titledWhenShown keeps its present heading while its width is -1, so the
    // widths must be settled before this runs.
    const QMap<int, QString> replaced = layout.variants.value(variant);
    for (int c = 0; c < layout.titles.size(); ++c)
        if (!layout.titledWhenShown.contains(c) || sgNK->ColWidths(c) != -1)
            sgNK->setCells(c, 0, replaced.value(c, layout.titles.at(c)));
}

void TNkCardForm::TitleSgNK()
{
    writeTitles(u"TK"_s, layoutVariant());
}

void TNkCardForm::TitleRekNK()
{
    // A group whose attribute view fills its own working table titles it as that.
    if (!m_profile.layouts.contains(u"REK"_s))
        TitleSgNK();
    else
        writeTitles(u"REK"_s, rekVariant());
}

// Rebuilds the visible table from sgNkShad, the unfiltered copy, on each choice, so that one
// filter never narrows the result of the one before. The sign and moderation buttons then follow
// the rows left in view.
void TNkCardForm::cbStatOtborSelect()
{
    const int col = m_profile.statusColumn;
    sgNK->beginUpdate();
    // The first entry of the box, or none chosen (-1), means all rows.
    if (cbStatOtbor->currentIndex() <= 0) {
        sgNK->setColCount(sgNkShad->ColCount());
        sgNK->setRowCount(sgNkShad->RowCount());
        for (int r = 0; r < sgNkShad->RowCount(); ++r)
            sgNK->setRows(r, sgNkShad->Rows(r));
    } else {
        // The matching rows are copied cell by cell: a name holding a quote, "@" or an
        // entity arrives as it was.
        const QString chosen = cbStatOtbor->currentText();
        // Row numbers are those of the copy. By default a status cell matches when it contains the
        // chosen caption, so a row with several statuses is found under each; filterExact wants
        // the whole cell equal.
        QList<int> rows;
        for (int r = 1; r < sgNkShad->RowCount(); ++r)
            if (m_profile.switches.filterExact ? sgNkShad->Cells(col, r) == chosen
                                               : sgNkShad->Cells(col, r).contains(chosen))
                rows << r;
        sgNK->setColCount(std::max(sgNK->ColCount(), sgNkShad->ColCount()));
        // One more than the matches, for the headings: with no match the heading row alone
        // remains.
        sgNK->setRowCount(int(rows.size()) + 1);
        sgNK->setRows(0, sgNkShad->Rows(0));
        for (int i = 0; i < rows.size(); ++i)
            sgNK->setRows(i + 1, sgNkShad->Rows(rows.at(i)));
    }
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        // Rows are numbered anew: matches from rows 3 and 7 of the copy show as 1 and 2.
        sgNK->setCells(0, r, QString::number(r));
        const Qt::CaseSensitivity cs =
            m_profile.switches.unescapeNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Only the visible table is unescaped. The copy keeps its text, so a later choice starts
        // from it again and nothing is unescaped twice.
        sgNK->setCells(2, r, NkCardKit::XmlUnescape(sgNK->Cells(2, r), cs));
        sgNK->setCells(3, r, NkCardKit::XmlUnescape(sgNK->Cells(3, r), cs));
    }
    sgNK->endUpdate();
    const QString waiting = captionOf(m_profile, "notsigned");
    const QString draft = captionOf(m_profile, "draft");
    const QString archived = captionOf(m_profile, "archived");
    bool sign = false;
    bool moderate = false;
    for (int r = 1; r < sgNK->RowCount(); ++r) {
        const QString status = sgNK->Cells(col, r);
        const bool live = sgNK->Cells(col - 1, r) != archived;
        // Without the isEmpty() test a profile that lacks the word would show the button for any
        // live row. An archived row, told by the column before the status, never counts.
        sign = sign || (live && !waiting.isEmpty() && status.contains(waiting));
        moderate = moderate || (live && !draft.isEmpty() && status.contains(draft));
    }
    pSignAll->setVisible(sign);
    pModerat->setVisible(moderate);
    lbItog->setText(QString::number(sgNK->RowCount() - 1));
}

// Finds the next row holding the text, one per click. SearchRow keeps the place between clicks; a
// click that finds nothing down to the end resets it, and the next one starts from the top.
void TNkCardForm::sbSearchClick()
{
    const QString wanted = edSearch->text().trimmed();
    if (wanted.isEmpty())
        return;
    const Qt::CaseSensitivity cs = m_profile.switches.searchNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int rows = sgNK->RowCount();
    // The table may have shrunk since the last hit, through a filter for example; a place past its
    // end starts over. The fixed heading row is skipped.
    int start = SearchRow >= rows ? 0 : SearchRow;
    start = std::max(start, sgNK->FixedRows());
    // Column 0, the row number, is not searched, nor is what the rows carry out of sight: a hit
    // there would select a row for no visible reason.
    const int columns = NkCardKit::CarriedColumn(*sgNK);
    for (int r = start; r < rows; ++r)
        for (int c = 1; c < columns; ++c)
            if (sgNK->Cells(c, r).contains(wanted, cs)) {
                sgNK->setRow(r);
                // With 10 rows, a hit in row 4 continues at 5, and a hit in row 9, the last, at 0.
                SearchRow = r + 1 >= rows ? 0 : r + 1;
                return;
            }
    SearchRow = 0;
}

void TNkCardForm::cbContryClick()
{
    // A fill column of 0 or more in the switches takes precedence. Otherwise it is the column of
    // the row's "alpha2" cell, the last one if there are several; with neither the click does
    // nothing.
    int col = m_profile.switches.countryFillColumn;
    for (const NkProfile::Cell& cell : m_profile.row.cells)
        if (cell.take == "alpha2"_L1 && m_profile.switches.countryFillColumn < 0)
            col = cell.col;
    if (col < 0)
        return;
    // The card list and the set table have no country column: nothing to ask about.
    if (col >= sgNK->ColCount()) {
        platform::prompt().showMessage(m_profile.text(u"countryNotInTable"_s));
        return;
    }
    QString country = ACcbCountry->currentText().trimmed();
    bool ok = false;
    if (!country.isEmpty()) {
        if (!country.contains(u'|')) {
            platform::prompt().showMessage(m_profile.text(u"countryUnlistedRow"_s));
            return;
        }
        country = NkCardKit::CountryCode(country);
        // With countryAskMany a table of at most one card row is filled without asking. Clearing
        // the country, below, asks in either case.
        ok = (m_profile.switches.countryAskMany && sgNK->RowCount() <= 2) ||
             MessageDlgCenter(u"ВНИМАНИЕ! Страна производства будет изменена во всех строках таблицы\r\n\r\n"
                              "    Вы уверены, что хотите заполнить таблицу выбранной страной?"_s,
                              platform::MsgType::Warning,
                              platform::Buttons(platform::Button::OK) | platform::Button::Cancel) ==
                 platform::ModalResult::OK;
    } else {
        ok = MessageDlgCenter(u"Вы не выбрали страну производства и она будет удалена во всей таблице\r\n\r\n"
                              "  Вы уверены, что хотите очистить данные о стране производства ?"_s,
                              platform::MsgType::Warning,
                              platform::Buttons(platform::Button::OK) | platform::Button::Cancel) ==
             platform::ModalResult::OK;
    }
    if (!ok)
        return;
    // A row of another layout holds something else in that column.
    for (int r = 1; r < sgNK->RowCount(); ++r)
        if (rowInTableLayout(r))
            sgNK->setCells(col, r, country);
}

// Gives the text an editor puts into a row's cell, by the cell's "take" word. When write comes
// back false the caller must leave the cell alone; an empty value with write true blanks it.
QString TNkCardForm::cellValue(const NkProfile::Cell& cell, bool correcting, bool& write) const
{
    write = true;
    const QString text = textOf(cell.editor);
    QString value;
    if (cell.take == "asShown"_L1)
        value = text;
    else if (cell.take == "first4"_L1)
        value = text.trimmed().left(4);
    else if (cell.take == "first10"_L1) {
        // A correction keeps the row's code unless the editor holds a whole one.
        if (correcting && text.size() <= 9)
            write = false;
        // The length tested above is that of the untrimmed text: while correcting, 9 characters
        // leave the row's code as it is, and 10 or more write the first 10.
        value = text.trimmed().left(10);
    } else if (cell.take == "alpha2"_L1) {
        // Unlike "alpha2Listed", text without the list's "|" is written as typed, and an empty
        // editor empties the cell.
        value = text.trimmed();
        if (value.contains(u'|'))
            value = NkCardKit::CountryCode(value);
    } else if (cell.take == "alpha2Listed"_L1) {
        // Only a country chosen from the list names its code; the row keeps its own.
        value = text.trimmed();
        if (value.isEmpty()) {
            write = false;
        } else if (!value.contains(u'|')) {
            write = false;
            if (correcting)
                platform::prompt().showMessage(m_profile.text(u"countryUnlisted"_s));
        } else {
            value = NkCardKit::CountryCode(value);
        }
    } else if (cell.take == "map"_L1) {
        value = text.trimmed();
        // A value the map does not know passes through unchanged.
        value = m_profile.maps.value(cell.map).value(value, value);
    } else if (cell.take == "yesNo"_L1) {
        // A check box as "ДА" or "НЕТ".
        const auto* box = qobject_cast<QCheckBox*>(control(cell.editor));
        // A control that is missing or is no check box counts as unticked.
        value = box && box->isChecked() ? u"ДА"_s : u"НЕТ"_s;
    } else if (cell.take == "first12"_L1) {
        // A code with its description: the code alone (OKPD2's XX.XX.XX.XXX).
        value = text.trimmed().left(12);
    } else {
        value = text.trimmed();
    }
    // The condition is a ticked check box or, for another editor, text that is not blank. Unmet,
    // it empties the value but leaves write as it was, so a correction wipes what the row held
    // there.
    if (!cell.onlyIf.isEmpty()) {
        QWidget* condition = control(cell.onlyIf);
        const bool met = qobject_cast<QCheckBox*>(condition)
                             ? qobject_cast<QCheckBox*>(condition)->isChecked()
                             : !textOf(cell.onlyIf).trimmed().isEmpty();
        if (!met)
            value.clear();
    }
    if (!cell.unlessChecked.isEmpty()) {
        const auto* box = qobject_cast<QCheckBox*>(control(cell.unlessChecked));
        if (box && box->isChecked())
            value.clear();
    }
    return value;
}

// Writes the editors over the selected row, cell by cell; columns no cell names keep their
// contents.
void TNkCardForm::sbCorrectClick()
{
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    // A row in the table's own layout takes the profile's tableCells alone. Any other takes the
    // card's cells, then the variant's and the optional ones; where two name the same column, the
    // later one stands.
    const bool attributes = !m_profile.row.tableCells.isEmpty() && rowInTableLayout(row);
    QList<NkProfile::Cell> cells = attributes ? m_profile.row.tableCells : m_profile.row.cells;
    if (!attributes)
        cells += m_profile.row.variants.value(layoutVariant());
    if (!attributes)
        cells += optionalCellsNow();
    for (const NkProfile::Cell& cell : cells) {
        bool write = true;
        const QString value = cellValue(cell, true, write);
        if (!write)
            continue;
        // A row may need a column the table has not had so far, such as an optional cell's.
        if (cell.col >= sgNK->ColCount())
            sgNK->setColCount(cell.col + 1);
        sgNK->setCells(cell.col, row, value);
    }
    // Comes after the cells, so the first four characters of the code replace whatever a cell
    // wrote into the group column.
    if (m_profile.switches.correctionHeadingFromCode)
        sgNK->setCells(m_profile.feed.colGroup, row, edTNVED->currentText().trimmed().left(4));
    // Fitted before titling because writeTitles goes by the widths; the closing AutoSizeSgNK fits
    // again with the headings in place.
    NkCardKit::FitColumns(*sgNK, 1, m_profile.sizes.hideBelow);
    // A group with two layouts titles the table as the row it corrected.
    if (m_profile.row.tableCells.isEmpty() || attributes)
        TitleRekNK();
    else
        TitleSgNK();
    AutoSizeSgNK(0);
}
