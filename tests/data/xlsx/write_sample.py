# A workbook as openpyxl writes it: write_sample.py <out.xlsx>
# Shared strings, numbers, dates with a built-in and an own format, a gap, two sheets.
import datetime
import sys

import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "GTIN"
ws.append(["GTIN", "Наименование", "Дата", "Время", "Цена"])
ws.append([4601234567890, 'Туфли "Лето" & <ко>', datetime.date(2024, 2, 29),
           datetime.datetime(2023, 12, 31, 23, 59, 58), 12.5])
ws["C2"].number_format = "DD.MM.YYYY"
ws["B4"] = "после пропуска"
wb.create_sheet("Второй")["B2"] = "b2"
wb.save(sys.argv[1])
