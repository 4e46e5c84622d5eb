# What openpyxl sees in a workbook, as JSON: read_workbook.py <file.xlsx>
# Per sheet: title, cell values as texts, column widths and hidden flags (by column
# index from 0), the styles of A1, A2 and B2, paper size and orientation; and the
# workbook's Company property.
import json
import re
import sys
import zipfile

import openpyxl

path = sys.argv[1]
wb = openpyxl.load_workbook(path)
app = zipfile.ZipFile(path).read("docProps/app.xml").decode()
company = re.search("<Company>(.*?)</Company>", app)


def style(ws, ref):
    c = ws[ref]
    return {
        "bold": bool(c.font.b),
        "centre": c.alignment.horizontal == "center",
        "border": [c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style],
    }


sheets = []
for ws in wb.worksheets:
    cols = {}
    for dim in ws.column_dimensions.values():
        for c in range(dim.min, dim.max + 1):
            cols[str(c - 1)] = {"width": dim.width, "hidden": bool(dim.hidden)}
    sheets.append({
        "title": ws.title,
        "rows": [["" if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)],
        "cols": cols,
        "a1": style(ws, "A1"), "a2": style(ws, "A2"), "b2": style(ws, "B2"),
        "paper": ws.page_setup.paperSize,
        "orientation": ws.page_setup.orientation,
    })
print(json.dumps({"company": company.group(1) if company else None, "sheets": sheets}))
