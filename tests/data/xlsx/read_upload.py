# The catalogue's upload template as openpyxl sees it, as JSON: read_upload.py <file.xlsx>
# Per sheet: title, cell values as texts, merged ranges; and the type of A5 of the first.
import json
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in wb.worksheets:
    sheets.append({
        "title": ws.title,
        "rows": [["" if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)],
        "merges": sorted(str(m) for m in ws.merged_cells.ranges),
    })
first = wb.worksheets[0]["A5"].value
print(json.dumps({"sheets": sheets, "a5": type(first).__name__}))
