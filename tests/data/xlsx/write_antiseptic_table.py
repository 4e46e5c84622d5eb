# An antiseptic card table as another program writes it: write_antiseptic_table.py
# <file.xlsx>. 40 columns: a card whose "Дата ДС" (column 20) holds the catalogue's
# "2024-10-07T00:00:00" and "Дата СС" (column 22) a real date cell, its "Свидетельство
# о ГР" in column 23 and text beyond the table's 25 columns; a row blank in columns 0
# and 1 but not elsewhere; a second card.
import datetime
import sys

import openpyxl

path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["T%d" % c for c in range(40)])
first = ["3304", "Гель"] + ["r1c%d" % c for c in range(2, 40)]
first[20], first[22], first[23] = "2024-10-07T00:00:00", None, "RU.77.01"
ws.append(first)
ws.cell(row=2, column=23).value = datetime.datetime(2024, 11, 8)
ws.cell(row=2, column=23).number_format = "dd.mm.yyyy"
ws.append(["", "", "x"] + [""] * 37)
ws.append(["3808", "Спрей", "Dettol"])
wb.save(path)
