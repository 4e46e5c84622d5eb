#pragma once
#include "support/Python.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtDebug>

// Workbooks made by hand, part by part, for the readers of xlsx files: sheets of any
// size written as a spreadsheet program writes them, packed by python's zipfile.
namespace testsupport {

// A sheet part with the given rows inside sheetData, under an optional prefix.
inline QByteArray sheetXml(const QByteArray& rows, const QByteArray& prefix = {})
{
    const QByteArray ns = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.chopped(1);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + prefix + "worksheet " + ns +
           "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><" + prefix +
           "dimension ref=\"A1:C9\"/><" + prefix + "sheetData>" + rows + "</" + prefix + "sheetData><" +
           prefix + "rowBreaks count=\"0\"/></" + prefix + "worksheet>";
}

// A column's letters: 0 -> "A", 26 -> "AA".
inline QByteArray columnLetters(int col)
{
    QByteArray out;
    for (++col; col > 0; col = (col - 1) / 26)
        out.prepend(char('A' + (col - 1) % 26));
    return out;
}

// The rows of a table of inline texts: row 1 holds `heading`, then `rows` rows of
// `columns` cells each, the cell of row r and column c holding "r-c".
inline QByteArray tableRows(const QStringList& heading, int rows, int columns)
{
    QByteArray out;
    const auto cell = [&out](int row, int col, const QByteArray& text) {
        out += "<c r=\"" + columnLetters(col) + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>" +
               text + "</t></is></c>";
    };
    out += "<row r=\"1\">";
    for (int c = 0; c < heading.size(); ++c)
        cell(1, c, heading[c].toHtmlEscaped().toUtf8());
    out += "</row>";
    for (int r = 2; r <= rows + 1; ++r) {
        out += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < columns; ++c)
            cell(r, c, QByteArray::number(r - 1) + '-' + QByteArray::number(c));
        out += "</row>";
    }
    return out;
}

// A workbook of one sheet "Лист1" packed as another program would: the sheet's part
// (none when empty), the shared strings' part when given, and the part `padded`
// followed by `blanks` blanks.
inline QString packWorkbook(const TempHome& home, const QString& name, const QByteArray& sheet,
                            const QByteArray& shared = {}, qint64 blanks = 0,
                            const QString& padded = QStringLiteral("xl/worksheets/sheet1.xml"))
{
    const QString folder = name + QStringLiteral(".parts/");
    home.write(folder + QStringLiteral("[Content_Types].xml"),
               "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    home.write(
        folder + QStringLiteral("xl/workbook.xml"),
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
        "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    home.write(folder + QStringLiteral("xl/_rels/workbook.xml.rels"),
               "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                   type + "worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
                   (shared.isEmpty() ? QByteArray()
                                     : "<Relationship Id=\"rId2\" Type=\"" + type +
                                           "sharedStrings\" Target=\"sharedStrings.xml\"/>") +
                   "</Relationships>");
    if (!sheet.isEmpty())
        home.write(folder + QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    if (!shared.isEmpty())
        home.write(folder + QStringLiteral("xl/sharedStrings.xml"), shared);
    QStringList args{home.file(folder), home.file(name)};
    if (blanks > 0)
        args << padded << QString::number(blanks);
    QString error;
    runPython(QStringLiteral("xlsx/zip_folder.py"), args, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return home.file(name);
}

} // namespace testsupport
