# Order-list workbooks as a spreadsheet program writes them.
#   order_list.py write <out.xlsx> <rows as JSON>: one sheet with these rows from A1;
#     JSON numbers become number cells, strings text cells, null leaves the cell out.
#   order_list.py fill <in.xlsx> <out.xlsx> <cells as JSON>: the workbook with the
#     cells of its first sheet set, {"A2": 5, ...}, as a user types quantities in.
import json
import sys

import openpyxl

if sys.argv[1] == "write":
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Лист1"
    for r, row in enumerate(json.loads(sys.argv[3]), start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                ws.cell(row=r, column=c, value=value)
    wb.save(sys.argv[2])
elif sys.argv[1] == "fill":
    wb = openpyxl.load_workbook(sys.argv[2])
    ws = wb.worksheets[0]
    for ref, value in json.loads(sys.argv[4]).items():
        ws[ref] = value
    wb.save(sys.argv[3])
else:
    sys.exit("unknown command " + sys.argv[1])
