# Card-form workbooks as a user or another program makes them:
# write_card_tables.py <kind> <file.xlsx>, kind one of
#   wide      a card table of 40 columns, two data rows
#   dates     a card table whose "Дата ДС" is a real date cell and "Дата СС" the text 2023-05-17
#   sets      a set table with member rows: full, empty, quantity only
#   site      the operator site's upload template (A2 "Tnved", A3 "value")
#   tnved     "Tnved" in A2 but something else in A3
import datetime
import sys

import openpyxl

kind, path = sys.argv[1], sys.argv[2]
wb = openpyxl.Workbook()
ws = wb.active
if kind == "wide":
    ws.append(["T%d" % c for c in range(40)])
    for r in range(2):
        ws.append(["r%dc%d" % (r, c) for c in range(40)])
elif kind == "dates":
    titles = ["T%d" % c for c in range(31)]
    titles[21], titles[23] = "Дата ДС", "Дата СС"
    ws.append(titles)
    row = ["6203", "Брюки мужские", "Бренд"] + [""] * 28
    row[20], row[22] = "ЕАЭС N RU Д-RU.1", "RU C-RU.2"
    ws.append(row)
    ws.cell(row=2, column=22).value = datetime.datetime(2023, 5, 17)
    ws.cell(row=2, column=22).number_format = "dd.mm.yyyy"
    ws.cell(row=2, column=24).value = "2023-05-17"
elif kind == "sets":
    ws.append(["ГТИН набора", "Название набора", "Товарный знак", "ТН ВЭД", "Состав набора",
               "ГТИН в составе набора", "Количество в наборе"])
    ws.append(["4600000000017", "Набор белья", "Бренд", "6302100001", "", "4600000000024", "2"])
    ws.append(["", "", "", "", "", "", ""])
    ws.append(["", "", "", "", "", "", "1"])
    ws.append(["", "", "", "", "", "4600000000031", "1"])
elif kind in ("site", "tnved"):
    ws.append(["Шаблон", "Лист"])
    ws.append(["Tnved", "x"])
    ws.append(["value" if kind == "site" else "Значение", "y"])
    ws.append(["6203", "z"])
wb.save(path)
