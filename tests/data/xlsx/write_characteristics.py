# A characteristic table as openpyxl writes it: write_characteristics.py <out.xlsx>
# The grid's columns (number, code, tail with "_x001D_" for the group separator) and
# the value column titled "Объем, мл": one number, one text "abc", one empty cell.
import sys

import openpyxl

GS = "_x001D_"
TAIL = GS + "91EE10" + GS + "92dGVzdA=="
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Характеристики"
ws.append(["№", "Код маркировки", "Криптохвост", "Объем, мл"])
ws.append([1, "0104600000000017215000001", TAIL, 250])
ws.append([2, "0104600000000017215000002", TAIL, "abc"])
ws.append([3, "0104600000000017215000003", TAIL, None])
wb.save(sys.argv[1])
