/*
 * Builds an xlsx workbook with libxlsxwriter inside a temporary folder and puts it at the user's
 * path only when it is complete. Cells go to the current sheet, row by row, because finished rows
 * leave memory and can't be revisited. Calls that write cells report nothing themselves: the first
 * failure is remembered and makes save() fail with that text. Styles must be added before the
 * cells that use them, since cells refer to them by the number addStyle() returned. save() closes
 * the book, so it comes last.
 */
#include "platform/AtomicFile.h"
#include "platform/Xlsx.h"

#include "platform/TempFolders.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <map>

namespace platform {

namespace {

// libxlsxwriter writes control characters as "_xHHHH_" but leaves a text that
// already reads like such an escape alone, so a reader would turn it into the
// character. Its leading underscore is escaped itself ("_x005F_") to keep the text.
QByteArray cellBytes(const QString& text)
{
    if (!text.contains(QLatin1String("_x"), Qt::CaseInsensitive))
        return text.toUtf8();
    // The captured part is everything after the leading underscore, so "_x0041_" becomes "_x005F_"
    // plus "x0041_", and a reader gets back the seven characters instead of "A".
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString kept = text;
    kept.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    return kept.toUtf8();
}

// The library's reasons in the user's words; most of its file errors come from the
// temporary folder the book is assembled in, never the user's target.
QString libraryText(lxw_error e, const QString& tempFolder)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("Не хватает памяти, чтобы собрать книгу");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("Не удалось собрать книгу во временной папке \"%1\": нет места на диске или "
                              "прав на запись")
            .arg(QDir::toNativeSeparators(tempFolder));
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("Недопустимое название листа книги");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("В книге уже есть лист с таким названием");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Текст ячейки длиннее 32 767 символов, которые вмещает ячейка Excel");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("Ячейка за пределами листа Excel (1 048 576 строк, 16 384 столбца)");
    // A code without its own text keeps its number in the message, so the failure can still be
    // identified.
    default:
        return QStringLiteral("Книга не собрана (ошибка библиотеки xlsx %1)").arg(int(e));
    }
}

} // namespace

// Owns the temporary folder and the open book. The sheet and format pointers belong to the book
// and are valid only until workbook_close().
struct XlsxWriter::Data
{
    QTemporaryDir dir{tempTemplate()};
    QString tempPath;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    // A style number is an index into this list, so entries are only appended, never removed or
    // reordered.
    std::vector<lxw_format*> formats;
    std::map<lxw_worksheet*, lxw_row_t> lastRow; // the row cells go to
    QByteArray company;
    QString firstError;

    void note(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            note(libraryText(e, dir.path()));
    }
    void note(const QString& error)
    {
        // Only the first error is kept, since later ones are often its consequences; save()
        // reports it.
        if (firstError.isEmpty())
            firstError = error;
    }
    // Adds a sheet under the library's default name when none is current, so cells may be written
    // without calling addSheet(). Returns null once the book is closed or if it was never created,
    // and callers then do nothing.
    lxw_worksheet* current()
    {
        if (!sheet && book)
            sheet = workbook_add_worksheet(book, nullptr);
        return sheet;
    }
    // Whether a cell may go there (rows in order); notes why not.
    bool placeable(lxw_worksheet* ws, int row, int col);
    // A number outside the list, such as the -1 addStyle() gives without a book, means no format
    // rather than an error.
    lxw_format* format(int style) const
    {
        return style >= 0 && style < int(formats.size()) ? formats[size_t(style)] : nullptr;
    }
};

XlsxWriter::XlsxWriter() : d(std::make_unique<Data>())
{
    // Without a usable folder the book stays null: the writing methods then do nothing and save()
    // reports the failure.
    if (d->dir.isValid()) {
        d->tempPath = d->dir.filePath(QStringLiteral("book.xlsx"));
        const QByteArray name = QFile::encodeName(d->tempPath);
        const QByteArray tempDir = QFile::encodeName(d->dir.path());
        // Rows go straight to a temporary file as they are finished, with their texts
        // inline: large sheets take a fraction of the time and memory.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tempDir.constData());
        d->book = workbook_new_opt(name.constData(), &options);
    }
}

XlsxWriter::~XlsxWriter()
{
    // This runs before the members are destroyed, so the temporary folder still exists while the
    // library closes its files. After save() the pointer is null and the book is not closed twice.
    if (d->book) {
        // A workbook that was never saved still owns its memory and temporary files.
        workbook_close(d->book);
    }
}

int XlsxWriter::addStyle(const XlsxStyle& style)
{
    if (!d->book)
        return -1;
    lxw_format* f = workbook_add_format(d->book);
    if (style.bold)
        format_set_bold(f);
    if (style.centred)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (style.thinBorder)
        format_set_border(f, LXW_BORDER_THIN);
    d->formats.push_back(f);
    return int(d->formats.size()) - 1;
}

void XlsxWriter::addSheet(const QString& name)
{
    if (!d->book)
        return;
    const QByteArray title = name.toUtf8();
    // An empty name lets the library choose one. On failure the current sheet becomes null, so
    // later cells go to a default sheet, but the noted error still makes save() fail.
    d->sheet = workbook_add_worksheet(d->book, title.isEmpty() ? nullptr : title.constData());
    if (!d->sheet)
        d->note(LXW_ERROR_SHEETNAME_ALREADY_USED);
}

void XlsxWriter::setColumnWidthPixels(int col, int pixels)
{
    lxw_worksheet* ws = d->current();
    if (!ws || col < 0)
        return;
    lxw_row_col_options hidden{};
    hidden.hidden = LXW_TRUE;
    // A width of zero or less hides the column. The clamp keeps a negative width from wrapping to
    // a huge unsigned value.
    d->note(worksheet_set_column_pixels_opt(ws, lxw_col_t(col), lxw_col_t(col), uint32_t(std::max(pixels, 0)),
                                            nullptr, pixels <= 0 ? &hidden : nullptr));
}

void XlsxWriter::setColumnWidthChars(int col, double chars)
{
    lxw_worksheet* ws = d->current();
    if (ws && col >= 0)
        d->note(worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), chars, nullptr));
}

void XlsxWriter::setLandscape()
{
    if (lxw_worksheet* ws = d->current())
        worksheet_set_landscape(ws);
}

void XlsxWriter::setPaperSize(int paper)
{
    if (lxw_worksheet* ws = d->current())
        worksheet_set_paper(ws, uint8_t(paper));
}

void XlsxWriter::setCell(int row, int col, const QString& text, int style)
{
    lxw_worksheet* ws = d->current();
    if (!ws)
        return;
    if (row < 0 || col < 0) {
        d->note(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        return;
    }
    auto last = d->lastRow.find(ws);
    // The library has already written out rows before the last one, so going back is refused; the
    // same row may be written again. The message counts from one: row index 2 after index 5 is
    // reported as 3 after 6.
    if (last != d->lastRow.end() && lxw_row_t(row) < last->second) {
        d->note(
            QStringLiteral("ячейка строки %1 записана после строки %2").arg(row + 1).arg(last->second + 1));
        return;
    }
    // Recorded before the empty-text check, so a row with nothing but empty cells still counts as
    // used and appendRow() continues below it.
    d->lastRow[ws] = lxw_row_t(row);
    lxw_format* f = d->format(style);
    if (text.isEmpty()) {
        // An empty text cell is no cell; keep its style (a border) when it has one.
        if (f)
            d->note(worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(col), f));
        return;
    }
    const QByteArray bytes = cellBytes(text);
    d->note(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), bytes.constData(), f));
}

// The row check for numbers and merged ranges. It also records the row on success, so call it only
// right before writing; setCell() and appendRow() update the same map themselves.
bool XlsxWriter::Data::placeable(lxw_worksheet* ws, int row, int col)
{
    if (row < 0 || col < 0) {
        note(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        return false;
    }
    auto last = lastRow.find(ws);
    if (last != lastRow.end() && lxw_row_t(row) < last->second) {
        note(QStringLiteral("ячейка строки %1 записана после строки %2").arg(row + 1).arg(last->second + 1));
        return false;
    }
    lastRow[ws] = lxw_row_t(row);
    return true;
}

void XlsxWriter::setNumber(int row, int col, double value, int style)
{
    lxw_worksheet* ws = d->current();
    if (ws && d->placeable(ws, row, col))
        d->note(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), value, d->format(style)));
}

void XlsxWriter::mergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                            int style)
{
    lxw_worksheet* ws = d->current();
    // A reversed range is ignored without an error, and it is tested first so that it doesn't move
    // the sheet's last row.
    if (!ws || lastRow < firstRow || lastCol < firstCol || !d->placeable(ws, firstRow, firstCol))
        return;
    const QByteArray bytes = cellBytes(text);
    d->note(worksheet_merge_range(ws, lxw_row_t(firstRow), lxw_col_t(firstCol), lxw_row_t(lastRow),
                                  lxw_col_t(lastCol), bytes.constData(), d->format(style)));
}

void XlsxWriter::appendRow(const QStringList& texts, int style)
{
    lxw_worksheet* ws = d->current();
    if (!ws)
        return;
    const auto last = d->lastRow.find(ws);
    // The row after the last one used: 0 on an untouched sheet, 5 after a cell at index 4.
    const int row = last == d->lastRow.end() ? 0 : int(last->second) + 1;
    // Recorded here as well as in setCell(), so an empty list still takes up a blank row.
    d->lastRow[ws] = lxw_row_t(row);
    for (int c = 0; c < texts.size(); ++c)
        setCell(row, c, texts[c], style);
}

void XlsxWriter::setCompany(const QString& company)
{
    // Only stored here; save() hands it to the book, so it can be set at any moment before that.
    d->company = company.toUtf8();
}

bool XlsxWriter::save(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!d->book)
        return fail(QStringLiteral("Не удалось создать временный файл книги"));
    // Makes sure the book has at least one sheet even if nothing was written.
    d->current();
    if (!d->company.isEmpty()) {
        lxw_doc_properties properties{};
        properties.company = d->company.data();
        d->note(workbook_set_properties(d->book, &properties));
    }
    // Closing writes the file and frees the book even when it fails, so both pointers are cleared
    // at once. Later calls then find no book and write nothing.
    const lxw_error closed = workbook_close(d->book);
    d->book = nullptr;
    d->sheet = nullptr;
    // An earlier cell or sheet error comes before the closing result: a book that lacks some
    // content is not delivered, even if the library closed it successfully.
    if (!d->firstError.isEmpty())
        return fail(d->firstError);
    if (closed != LXW_NO_ERROR)
        return fail(libraryText(closed, d->dir.path()));
    QFile written(d->tempPath);
    if (!written.open(QIODevice::ReadOnly))
        return fail(libraryText(LXW_ERROR_READING_TMPFILE, d->dir.path()));
    // The user's file is touched only here, after the finished book has been opened for reading.
    // Errors from this last step are reported by the callee through the same pointer.
    return writeFileAtomically(path, written.readAll(), error);
}

} // namespace platform
