/*
 * Converts order lists into grid rows, matches them with cards, and searches, names and exports
 * card and order grids, without showing any dialog. A workbook or text list becomes rows whose
 * first five fields are number, GTIN, release method, quantity and code type; callers put them
 * into sgNew, and the matching routines then look up each GTIN in column 1 of the card grid. A
 * found card gets a mark in column kOrderMark, which UnmarkZakazRow clears again when a line is
 * deleted. The column numbers used here must stay in step with the layout of both grids.
 */
#include "orders/OrderTableFiles.h"

#include "platform/DelimitedText.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

using namespace Qt::StringLiterals;

namespace OrderTableFiles {

namespace {

// Compared letter for letter with the texts in the grid and the method box, so a changed caption
// there has to be changed here too.
const QString kSetWithAttachments = u"Набор с вложениями"_s;
const QString kOwnerMethod = u"Вне производства, импорта"_s;

// A grid filled from a list keeps an empty field as a single blank.
QString cellText(const QString& text)
{
    return text.isEmpty() ? u" "_s : text;
}

bool isBlankOrControl(QChar c)
{
    // Takes in tabs, line breaks and other control characters as well as the space, but not the
    // no-break space.
    return c.unicode() <= u' ';
}

// An unquoted field of a list ends at the first blank.
QString firstWord(const QString& text)
{
    // Skips leading blanks and stops at the next one: " 10 шт" gives "10". A text of blanks alone
    // gives an empty string.
    qsizetype i = 0;
    while (i < text.size() && isBlankOrControl(text[i]))
        ++i;
    qsizetype end = i;
    while (end < text.size() && !isBlankOrControl(text[end]))
        ++end;
    return text.mid(i, end - i);
}

QString sheetCell(const platform::XlsxSheet& sheet, int row, int col)
{
    return col < kSheetColumns ? sheet.cell(row, col) : QString();
}

bool isInn(const QString& text)
{
    // Checks length and ASCII digits only, not the check digits.
    if (text.size() != 10 && text.size() != 12)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Zero-based sheet columns under their letters; the values jump where a letter is left out, so F
// is 5.
enum SheetCol
{
    A = 0,
    B = 1,
    C = 2,
    D = 3,
    F = 5,
    H = 7,
    N = 13
};

} // namespace

// These counts must equal the fields OrderRowsFromSheet puts into a row: five common ones and the
// name make 6, the owner's INN makes 7, and the three milk fields make 9.
int ListColumns(ListKind kind)
{
    switch (kind) {
    case ListKind::CardOwner:
        return 7;
    case ListKind::Milk:
        return 9;
    case ListKind::Standard:
        break;
    }
    return 6;
}

// Settles the kind of list first, as it decides the columns of every row, then builds the rows and
// puts the titles on top. Sheet row 0 is skipped as the heading. Column A "10 шт" and column B
// "04601234567890" in the first filled row give "1", "04601234567890", the method, "10" and the
// code type.
OrderRows OrderRowsFromSheet(const platform::XlsxSheet& sheet, const QString& group, const QString& method,
                             const QString& codeType)
{
    OrderRows out;
    const int sheetRows = sheet.rowCount;
    if (group == u"milk"_s) {
        out.kind = ListKind::Milk;
    } else if (group == u"toys"_s && method == kOwnerMethod) {
        // A single INN in column D is enough to make the whole list one with card owners; the loop
        // stops at the first.
        for (int r = 1; r < sheetRows && out.kind == ListKind::Standard; ++r)
            if (isInn(sheetCell(sheet, r, D).trimmed()))
                out.kind = ListKind::CardOwner;
    }

    for (int r = 1; r < sheetRows; ++r) {
        // A row without a quantity is left out. Numbers come from the rows kept so far, so they
        // run on without a gap.
        if (sheetCell(sheet, r, A).trimmed().isEmpty())
            continue;
        QStringList line{QString::number(out.rows.size() + 1), firstWord(sheetCell(sheet, r, B)), method,
                         firstWord(sheetCell(sheet, r, A)), codeType};
        if (out.kind == ListKind::CardOwner)
            line << sheetCell(sheet, r, D).trimmed();
        line << sheetCell(sheet, r, C);
        if (out.kind == ListKind::Milk)
            line << sheetCell(sheet, r, F) << sheetCell(sheet, r, H) << sheetCell(sheet, r, N);
        for (QString& cell : line)
            cell = cellText(cell);
        out.rows << line;
    }
    // No titles are added to an empty list, so the caller can recognise it by isEmpty().
    if (out.rows.isEmpty())
        return out;

    QStringList titles{u"№"_s, u"ГТИН"_s, u"Способ выпуска"_s, u"Кол-во"_s, u"Тип КМ"_s};
    if (out.kind == ListKind::CardOwner)
        titles << u"ИНН владельца"_s;
    titles << u"Наименование"_s;
    if (out.kind == ListKind::Milk)
        titles << u"Упаковка"_s << u"Вес/Объем"_s << u"Жирность"_s;
    // Added last, because the numbering above counts the rows already in the list and would start
    // at 2 with the titles in it.
    out.rows.prepend(titles);
    return out;
}

bool IsTextOrderList(const QString& firstLine)
{
    // Tests only where the first semicolon stands: "4601234567890;10" has it at 13, a 14-digit
    // GTIN at 14. A heading line or a missing semicolon (-1) is refused.
    const qsizetype at = firstLine.indexOf(u';');
    return at == 13 || at == 14;
}

QList<QStringList> OrderRowsFromText(const QStringList& lines, const QString& method, const QString& codeType,
                                     int columns)
{
    QList<QStringList> rows;
    // Fields up to index 4 are written below whatever the line holds, so a row needs at least
    // five.
    columns = std::max(columns, 5);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields =
            platform::SplitDelimitedRow(QString::number(i + 1) + u';' + lines[i], u';');
        QStringList row(columns);
        for (int c = 0; c < std::min<int>(columns, int(fields.size())); ++c)
            row[c] = cellText(fields[c]);
        // The quantity must be moved to column 3 before the method overwrites column 2. The
        // example line ends as "1", "04601234567890", the method, "10" and the code type.
        row[3] = row[2];
        row[2] = method;
        row[4] = codeType;
        // A 13-character code gets a leading zero, the usual 14-digit form of an EAN-13, since
        // cards are found by exact text.
        if (row[1].size() == 13)
            row[1].prepend(u'0');
        rows << row;
    }
    return rows;
}

// Starts below the titles and compares exact text. With duplicate GTINs the first card wins, so
// marking and unmarking reach the same row; -1 means no card.
int FirstCardRow(const platform::StringGrid& cards, const QString& gtin)
{
    for (int row = 1; row < cards.RowCount(); ++row)
        if (cards.Cells(1, row) == gtin)
            return row;
    return -1;
}

QString MilkCodeType(const platform::StringGrid& cards, int row)
{
    // The group pack is tested first, so a card that is both an inner pack and a set is typed as a
    // group pack.
    if (cards.Cells(18, row) == u"inner-pack"_s)
        return u"Групповая потреб. упаковка"_s;
    if (cards.Cells(16, row) == u"true"_s)
        return u"Набор"_s;
    return u"Единица товара"_s;
}

namespace {

void markCard(platform::StringGrid& cards, int row)
{
    // The card grid may be narrower than the mark column, so it is widened before the mark is
    // written.
    if (cards.ColCount() <= kOrderMark)
        cards.setColCount(kOrderMark + 1);
    cards.setCells(kOrderMark, row, u"1"_s);
}

} // namespace

void MarkSheetLines(platform::StringGrid& sgNew, platform::StringGrid& cards, bool milk)
{
    for (int row = 1; row < sgNew.RowCount(); ++row) {
        const int card = FirstCardRow(cards, sgNew.Cells(1, row));
        // A line without a card stays as imported, with the code type chosen in the form.
        if (card < 0)
            continue;
        markCard(cards, card);
        if (milk)
            sgNew.setCells(4, row, MilkCodeType(cards, card));
    }
}

void FillTextLinesFromCards(platform::StringGrid& sgNew, platform::StringGrid& cards, bool milk)
{
    for (int row = 1; row < sgNew.RowCount(); ++row) {
        const int card = FirstCardRow(cards, sgNew.Cells(1, row));
        if (card < 0)
            continue;
        markCard(cards, card);
        // The text list brings no name, so it is taken from the card; for milk, the packaging,
        // weight or volume and fat content follow from card columns 5, 7 and 13.
        sgNew.setCells(5, row, cards.Cells(2, card));
        if (!milk)
            continue;
        sgNew.setCells(6, row, cards.Cells(5, card));
        sgNew.setCells(7, row, cards.Cells(7, card));
        sgNew.setCells(8, row, cards.Cells(13, card));
        sgNew.setCells(4, row, MilkCodeType(cards, card));
    }
}

void UnmarkZakazRow(platform::StringGrid& cards, const QString& gtin)
{
    const int card = FirstCardRow(cards, gtin);
    if (card > 0)
        cards.setCells(kOrderMark, card, QString());
}

// Deletes the line and, for a set with attachments, the other lines with the same set id. Returns
// the GTINs of all deleted lines so that the caller can unmark their cards; a row outside the data
// gives an empty list.
QStringList DeleteOrderLine(platform::StringGrid& sgNew, int row)
{
    if (row < 1 || row >= sgNew.RowCount())
        return {};
    // GTIN, type and set id are read before the deletion, because afterwards the same index
    // belongs to the next line.
    QStringList gtins{sgNew.Cells(1, row)};
    const bool set = sgNew.Cells(4, row) == kSetWithAttachments;
    const QString setId = sgNew.Cells(9, row);
    sgNew.deleteRow(row);
    // Only a real set id joins lines: lines without one (from a text list) are no
    // set's components.
    if (set && !setId.trimmed().isEmpty()) {
        // Runs from the bottom up, so a deletion does not shift rows still to be checked. If a set
        // on row 2 has parts on rows 3 and 4, these move to 2 and 3 and are removed as 3, then 2.
        for (int r = sgNew.RowCount() - 1; r >= 1; --r) {
            if (sgNew.Cells(9, r) != setId)
                continue;
            gtins << sgNew.Cells(1, r);
            sgNew.deleteRow(r);
        }
    }
    for (int r = 1; r < sgNew.RowCount(); ++r)
        sgNew.setCells(0, r, QString::number(r));
    return gtins;
}

QList<QStringList> SearchCards(const platform::StringGrid& cards, const QString& text, const QString& column)
{
    // Case is ignored by lowering both sides. The text is not trimmed, and an empty one would
    // match every card, so the caller deals with that case first.
    const QString needle = text.toLower();
    int searched = -1; // -1: every column from 1 on
    if (!column.isEmpty()) {
        // A title found in no column leaves column 0 as the one searched.
        searched = 0;
        for (int c = 1; c < cards.ColCount(); ++c)
            if (cards.Cells(c, 0) == column) {
                searched = c;
                break;
            }
    }
    const auto contains = [&](int col, int row) { return cards.Cells(col, row).toLower().contains(needle); };
    QList<QStringList> found;
    for (int row = 1; row < cards.RowCount(); ++row) {
        bool match = false;
        if (searched >= 0) {
            match = contains(searched, row);
        } else {
            // Stops at the first matching column, so a card is listed once however many of its
            // fields match.
            for (int c = 1; c < cards.ColCount() && !match; ++c)
                match = contains(c, row);
        }
        if (match)
            found << cards.Rows(row);
    }
    return found;
}

QString ExportSheetName(int tab, SessionGrid::Mode gridMode)
{
    return tab == TabSuz && gridMode == SessionGrid::Mode::GTIN ? u"Описания товаров"_s
                                                                : u"Список документов"_s;
}

QString ExportFileName(int tab, SessionGrid::Mode gridMode, const QString& inn, const QString& groupName)
{
    // Tabs and modes without a name of their own give an empty string, which leaves the save
    // dialog without a suggestion.
    switch (tab) {
    case TabGis:
        if (gridMode == SessionGrid::Mode::DOKUMENT)
            return u"Реестр документов Textorian ИНН "_s + inn;
        if (gridMode == SessionGrid::Mode::VOUCHER)
            return u"Реестр кассовых чеков Textorian ИНН "_s + inn;
        if (gridMode == SessionGrid::Mode::GTIN)
            return u"Описание GTIN Textorian ИНН "_s + inn;
        return {};
    case TabSuz:
        if (gridMode == SessionGrid::Mode::GTIN)
            return u"Описание GTIN Textorian ИНН "_s + inn;
        return u"Реестр заказов СУЗ Textorian ИНН "_s + inn;
    case TabEdo:
        return u"Реестр документов ЭДО Textorian ИНН "_s + inn;
    case TabTasks:
        return u"Статистика отклонений "_s + groupName + u" ИНН "_s + inn;
    default:
        return {};
    }
}

bool SaveGridXlsx(const platform::StringGrid& grid, const QString& sheetName, SessionGrid::Mode gridMode,
                  const QString& path, QString* error)
{
    platform::XlsxWriter w;
    const int titleStyle = w.addStyle({.bold = true, .centred = true});
    const int cellStyle = w.addStyle({.thinBorder = true});
    w.addSheet(sheetName);
    w.setPaperSize(9);
    w.setLandscape();
    const bool cards = gridMode == SessionGrid::Mode::GTIN;
    // Collapsed grid columns have a width of -1, which is raised to 0 for the sheet.
    for (int c = 0; c < grid.ColCount(); ++c)
        w.setColumnWidthPixels(c, std::max(grid.ColWidths(c), 0));
    // The fixed widths have to follow the loop, which would otherwise overwrite them with the
    // grid's.
    if (cards)
        w.setColumnWidthPixels(0, 90);
    if (gridMode == SessionGrid::Mode::ZAKAZ)
        w.setColumnWidthPixels(1, 200);

    QStringList titles = grid.Rows(0);
    // In a card export the number column becomes an empty quantity column: its title is replaced
    // here and its cells are cleared below. The titles are a copy, so the grid keeps its own.
    if (cards && !titles.isEmpty())
        titles[0] = u"Количество"_s;
    w.appendRow(titles, titleStyle);
    for (int row = 1; row < grid.RowCount(); ++row) {
        QStringList cells = grid.Rows(row);
        if (!cells.isEmpty())
            cells[0].clear(); // the grid's own row numbers stay out
        w.appendRow(cells, cellStyle);
    }
    return w.save(path, error);
}

} // namespace OrderTableFiles
