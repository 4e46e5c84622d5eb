# Writes the hostile workbooks beside this script: python3 make_xlsx.py
# Each is the smallest package the reader opens: a workbook, its relations and one sheet.
import zipfile

WORKBOOK = ('<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')


def cell(ref, text="x"):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


def book(name, rows):
    sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
             + rows + '</sheetData></worksheet>')
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RELS)
        z.writestr("xl/worksheets/sheet1.xml", sheet)


book("xlsx_last_cell.xlsx", '<row r="1048576">' + cell("XFD1048576", "last") + '</row>')
book("xlsx_column_beyond.xlsx", '<row r="1">' + cell("XFE1") + '</row>')
book("xlsx_row_100m.xlsx", '<row r="100000000">' + cell("A100000000") + '</row>')
book("xlsx_row_2p31.xlsx", '<row r="2147483648"><c t="inlineStr"><is><t>x</t></is></c></row>')
book("xlsx_letters_overflow.xlsx", '<row r="1">' + cell("ZZZZZZZZZZZZZZZZ1") + '</row>')
book("xlsx_wide_rows.xlsx", "".join(f'<row r="{r}">' + cell(f"XFD{r}") + '</row>' for r in range(1, 5001)))
