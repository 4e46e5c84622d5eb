# A filled utilisation template as a user leaves it in Excel:
# write_util_template.py <out.xlsx> <gtin1> <gtin2>
# The first GTIN with real date cells, the second with a production date cell and an
# empty expiry cell; column 4 holds an alcohol content per GTIN.
import datetime
import sys

import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Данные для отчета о нанесении"
ws.append(["№", "ГТИН", "Дата производства", "Дата окончания срока годности", "Алкоголь%"])
ws.append([1, sys.argv[2], datetime.datetime(2026, 3, 15), datetime.datetime(2027, 3, 15), "12.5"])
ws.append([2, sys.argv[3], datetime.datetime(2026, 2, 1), None, "40"])
for row in ws.iter_rows(min_row=2, min_col=3, max_col=4):
    for cell in row:
        cell.number_format = "DD.MM.YYYY"
wb.save(sys.argv[1])
