# Card-form workbooks as a user or another program makes them:
# write_card_tables.py <kind> <file.xlsx>, kind one of
#   wide      a card table of 40 columns, two data rows
#   dates     a card table whose "Дата ДС" is a real date cell and "Дата СС" the text 2023-05-17
#   sets      a set table with member rows: full, empty, quantity only
#   times     a clothing card table of 31 columns: a card whose "Дата ДС" (column 21) is a
#             date cell with a time and whose "Дата СС" (column 23) the text
#             "2024-05-17 00:00:00", a row with only its article (column 4), and a card
#             whose dates are the texts 17.05.2024 and "2024-05-17"
#   site      the operator site's upload template (A2 "Tnved", A3 "value")
#   tnved     "Tnved" in A2 but something else in A3
#   upload    an upload file of 40 columns marked in column B ("Tnved" in B2, "value" in
#             B3, a hint row), two card rows with a blank row between them; the first
#             card's column 21 a real date cell, its column 23 the text 10.04.2022
#   medical   a medical-device attribute table of 30 columns: a card whose "Дата ДС"
#             (column 18) holds the catalogue's "2024-03-05T10:20:30" and "Дата СС"
#             (column 20) "10.04.2022", a row blank in columns 0 to 2 but not elsewhere,
#             and a second card
#   medsite   the operator site's template of technical cards: titles, the "Tnved",
#             "value" and hint rows, two cards of 9021; medsite6302 the same for 6302
#   shoes30, shoes31  a footwear table of 30 (31) columns, one card
#   shoesite  the operator site's template of technical cards for footwear: titles, the
#             "Tnved", "value" and hint rows, two cards of 6403 (the first's column 18
#             the catalogue's "2024-05-31 10:20:30") and between them a row blank in
#             columns 0 and 1 only
#   bicycle   a bicycle table of 45 columns: a card whose column 32 holds the catalogue's
#             "2024-03-05 10:20:30" and column 34 "10.04.2022", a row blank in columns 0
#             to 2 but not elsewhere, and a second card
#   perfumery a perfumery table of 40 columns: a card whose "Дата ДС" (column 16) holds the
#             text "2024-10-07T00:00:00" and "Дата СС" (column 18) the text 2024-10-07, a row
#             blank in columns 0 and 1 but not elsewhere, a row with only a name, a blank row
#   perfumerytech the catalogue's file of perfumery technical cards: titles, the "Tnved",
#             "value" and hint rows, two cards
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
elif kind == "times":
    ws.append(["T%d" % c for c in range(31)])
    first = ["6108", "Трусы женские", "Бренд"] + [""] * 28
    first[23] = "2024-05-17 00:00:00"
    ws.append(first)
    ws.cell(row=2, column=22).value = datetime.datetime(2023, 5, 17, 10, 20, 30)
    ws.cell(row=2, column=22).number_format = "dd.mm.yyyy hh:mm:ss"
    article = [""] * 31
    article[4] = "A-1"
    ws.append(article)
    second = ["6115", "Колготки", "Бренд"] + [""] * 28
    second[21], second[23] = "17.05.2024", "2024-05-17"
    ws.append(second)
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
elif kind == "perfumery":
    ws.append(["T%d" % c for c in range(40)])
    first = ["3303", "Духи", "Chanel"] + ["r1c%d" % c for c in range(3, 40)]
    first[16], first[18] = "2024-10-07T00:00:00", "2024-10-07"
    ws.append(first)
    ws.append(["", "", "x"] + [""] * 37)
    ws.append(["", "Только название"])
    ws.append([])
    ws.append(["3303", "Вода", "Dior"])
elif kind == "perfumerytech":
    ws.append(["Код ТНВЭД", "Полное наименование товара", "Товарный знак", "Заявленный объем", "",
               "Тип упаковки", "Материал упаковки", "Тип парфюмерии", "Код ТНВЭД",
               "Номер технического регламента", "Статус", "Результат"])
    ws.append(["Tnved", "2478", "2504", "2716", "", "2710", "2713", "1034", "13933", "13836", "status"])
    ws.append(["value", "value", "value", "type", "value", "value", "value", "value", "value", "value"])
    ws.append(["", "Текстовое значение", "Текст"])
    ws.append(["3303", "Духи", "Chanel", "мл", "50", "ФЛАКОН", "СТЕКЛО", "ДУХИ", "3303001000", "ТР ТС 009",
               "RU", "04600000000017"])
    ws.append(["3303", "Вода", "Dior", "мл", "100", "ФЛАКОН", "СТЕКЛО", "ТУАЛЕТНАЯ ВОДА", "3303009000"])
elif kind == "bicycle":
    ws.append(["T%d" % c for c in range(45)])
    first = ["8712", "Велосипед первый", "Вектор"] + ["r1c%d" % c for c in range(3, 45)]
    first[32], first[34] = "2024-03-05 10:20:30", "10.04.2022"
    ws.append(first)
    ws.append(["", "", ""] + ["x%d" % c for c in range(3, 45)])
    ws.append(["8714", "Велосипед второй", "Вектор"] + ["r2c%d" % c for c in range(3, 45)])
elif kind == "medical":
    ws.append(["T%d" % c for c in range(30)])
    first = ["9021", "Трость опорная", "Ортоника"] + ["r1c%d" % c for c in range(3, 30)]
    first[18], first[20] = "2024-03-05T10:20:30", "10.04.2022"
    ws.append(first)
    ws.append(["", " ", ""] + ["x%d" % c for c in range(3, 30)])
    ws.append(["9021", "Костыль", "Ортоника"] + ["r2c%d" % c for c in range(3, 30)])
elif kind in ("medsite", "medsite6302"):
    heading = "6302" if kind == "medsite6302" else "9021"
    ws.append(["H%d" % c for c in range(20)])
    ws.append(["Tnved"] + ["id%d" % c for c in range(1, 20)])
    ws.append(["value"] + ["v%d" % c for c in range(1, 20)])
    ws.append(["Подсказка"] + ["h%d" % c for c in range(1, 20)])
    for n in (1, 2):
        ws.append([heading, "Изделие %d" % n, "Ортоника"] + ["c%d.%d" % (n, c) for c in range(3, 20)])
elif kind == "upload":
    ws.append(["T%d" % c for c in range(40)])
    ws.append(["", "Tnved"] + ["a%d" % c for c in range(2, 40)])
    ws.append(["", "value"] + ["v%d" % c for c in range(2, 40)])
    ws.append(["", "Подсказка"] + ["h%d" % c for c in range(2, 40)])
    ws.append(["4011", "Автошина Michelin"] + ["r1c%d" % c for c in range(2, 40)])
    ws.append([""] * 40)
    ws.append(["4011", "Автошина Nokian"] + ["r2c%d" % c for c in range(2, 40)])
    ws.cell(row=5, column=22).value = datetime.datetime(2022, 4, 10)
    ws.cell(row=5, column=24).value = "10.04.2022"
elif kind in ("shoes30", "shoes31"):
    n = int(kind[5:])
    ws.append(["T%d" % c for c in range(n)])
    ws.append(["6403", "Туфли", "Ботекс"] + ["c%d" % c for c in range(3, n)])
elif kind == "shoesite":
    ws.append(["H%d" % c for c in range(20)])
    ws.append(["Tnved"] + ["id%d" % c for c in range(1, 20)])
    ws.append(["value"] + ["v%d" % c for c in range(1, 20)])
    ws.append(["Подсказка"] + ["h%d" % c for c in range(1, 20)])
    first = ["6403", "Туфли 1", "Ботекс"] + ["c1.%d" % c for c in range(3, 20)]
    first[18] = "2024-05-31 10:20:30"
    ws.append(first)
    ws.append(["", " ", "x"] + [""] * 17)
    ws.append(["6403", "Туфли 2", "Ботекс"] + ["c2.%d" % c for c in range(3, 20)])
wb.save(path)
