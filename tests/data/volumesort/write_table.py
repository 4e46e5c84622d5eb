# Writes a workbook with openpyxl: write_table.py <file.xlsx> <rows as JSON>
# Each row is a list of texts; null leaves the cell empty.
import json
import os
import sys

import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
for r, row in enumerate(json.loads(sys.argv[2]), start=1):
    for c, value in enumerate(row, start=1):
        if value is not None:
            ws.cell(row=r, column=c, value=value)
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
wb.save(sys.argv[1])
