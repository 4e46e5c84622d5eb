#include "marketplaces/FbsStickers.h"

#include "marketplaces/FbsErrors.h"
#include "platform/AtomicFile.h"
#include "platform/TempFolders.h"
#include "platform/Xlsx.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace FbsUnit {

namespace {

const QString kCrLf = u"\r\n"_s;

// The text as lines: a line ends at "\r\n", "\r" or "\n"; the end of the text after a
// line end starts no further line.
QStringList linesOf(const QString& text)
{
    QString t = text;
    t.replace(kCrLf, u"\n"_s);
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines joined again, each ending in "\r\n": the form the removals below look at.
QString textOf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

QString removed(const QString& text, const QString& what)
{
    QString t = text;
    t.remove(what);
    return textOf(linesOf(t));
}

} // namespace

QStringList StickerNumbers(const QString& text, Marketplace marketplace)
{
    QString t = textOf(linesOf(text));
    if (marketplace == Marketplace::Wb) {
        t = removed(t, QString(QChar(12)));
        t = removed(t, u"WB\r\n\r\n"_s);
        t = removed(t, u"\r\n\r\n"_s);
        // The page text is laid out as printed: a number stands indented by its place
        // on the sticker, and only the number is compared with the template.
        QStringList numbers;
        for (const QString& line : linesOf(t))
            if (!line.trimmed().isEmpty())
                numbers << line.trimmed();
        return numbers;
    }
    t.replace(u"\r\n\f"_s, kCrLf);
    t.replace(u"\r\n\r\n"_s, kCrLf);
    t.remove(u' ');
    QStringList lines;
    for (const QString& line : linesOf(t))
        if (!line.contains(QChar(12)) && !line.contains(u'_'))
            lines << line;
    QStringList joined;
    for (const QString& line : lines) {
        if (line.startsWith(u'-') && !joined.isEmpty())
            joined.last() += line;
        else if (!line.startsWith(u'-'))
            joined << line;
    }
    QStringList numbers;
    for (const QString& line : joined)
        if (line.size() >= 13)
            numbers << line;
    return numbers;
}

QStringList StickerQrTexts(const QStringList& decoded)
{
    QStringList texts;
    QString before;
    for (const QString& d : decoded) {
        const QString text = d.trimmed();
        if (text.isEmpty() || text == before)
            continue;
        texts << text;
        before = text;
    }
    return texts;
}

bool TemplateHeadingsFit(const QStringList& heading, Marketplace marketplace)
{
    const auto at = [&heading](int col) { return heading.value(col); };
    return marketplace == Marketplace::Ozon
               ? at(0) == u"Номер заказа"_s && at(1) == u"Артикул, название"_s &&
                     at(3) == u"Код маркировки (КИЗ)"_s
               : at(0) == u"№ задания"_s && at(1) == u"Стикер"_s && at(2) == u"КИЗ"_s;
}

bool ReadAssemblyTemplate(const QString& path, Marketplace marketplace, QList<QStringList>& rows,
                          QString* error)
{
    constexpr int kColumns = 10;
    platform::XlsxLimits limits;
    limits.columns = kColumns;
    limits.heading = [marketplace](const QStringList& heading) {
        return TemplateHeadingsFit(heading, marketplace);
    };
    platform::XlsxSheet sheet;
    if (!platform::readXlsxFirstSheet(path, sheet, error, limits))
        return false;
    rows = sheet.denseRows(kColumns);
    return true;
}

bool WriteAssemblyTemplate(const QString& path, const QList<QStringList>& rows, const QList<int>& widths,
                           QString* error)
{
    platform::XlsxWriter book;
    const int headStyle = book.addStyle({true, true, true});
    book.addSheet(u"Сборочные задания"_s);
    for (qsizetype col = 0; col < widths.size(); ++col)
        book.setColumnWidthPixels(int(col), std::max(0, widths[col]));
    book.setPaperSize(9);
    book.setLandscape();
    // The writer keeps a group separator as its "_x001D_" escape, which spreadsheet
    // programs and the template reader turn back into the character.
    for (qsizetype r = 0; r < rows.size(); ++r)
        book.appendRow(rows[r], r == 0 ? headStyle : -1);
    return book.save(path, error);
}

} // namespace FbsUnit

namespace FbsUnit {

QString LabelFileName(const QString& address)
{
    QString last = address;
    const qsizetype query = last.indexOf(QRegularExpression(u"[?#]"_s));
    if (query >= 0)
        last.truncate(query);
    last = last.mid(std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\')) + 1);
    QString name;
    for (const QChar c : last)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
            c == u'_' || c == u'-')
            name += c;
    // No hidden file and no "." or "..": the name starts with what is not a dot.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty())
        name = u"labels"_s;
    return name.left(120) + u".pdf"_s;
}

QString SaveLabelFile(const QString& folder, const QString& address, const QByteArray& body, QString* error)
{
    // The reasons are the user's: the file system's own words stay out of them.
    if (!body.startsWith("%PDF-")) {
        if (error)
            *error = kLabelNotPdf;
        return {};
    }
    const QString path = QDir(folder).filePath(LabelFileName(address));
    // Its temporary copy is one the next start knows and removes, should the program be
    // killed while it writes (RemoveLabelSaveLeftovers).
    if (!QDir().mkpath(folder) || !platform::writeUserFile(path, body)) {
        if (error)
            *error = kLabelNotSaved;
        return {};
    }
    return path;
}

void RemoveLabelSaveLeftovers()
{
    platform::removeUserWriteLeftovers(MarketplaceFolder(Marketplace::Ozon));
}

} // namespace FbsUnit
