# A mass-aggregation workbook as openpyxl writes it: write_aggregation.py <out.xlsx>
# The first sheet: a title row, then content code and package code per row, tails
# spelled "_x001D_" in upper and lower case; the second sheet holds no codes.
import sys

import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Агрегация"
ws.append(["КИ", "Упаковка", "Хвост"])
ws.append(["0104601234567890215unit0001_x001D_91EE06_x001d_92abc", "00046012345000000011_x001D_93pk"])
ws.append(["0104601234567890215unit0002_x001d_91FF", "00046012345000000011"])
ws.append(["0104601234567890215unit0003", "00046012345000000028"])
wb.create_sheet("Пусто")["A1"] = "нет кодов"
wb.save(sys.argv[1])
