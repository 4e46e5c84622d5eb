# Writes the hostile archives beside this script: python3 make_zip.py
import zipfile

# 8 MiB of zeros in one entry: some 8 KiB packed, a thousand to one.
with zipfile.ZipFile("zip_bomb_8mb.zip", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr("file-bomb.csv", b"\0" * (8 << 20))

# An entry named in the DOS code page 866, without the UTF-8 flag, as older archivers
# on Russian systems write them. zipfile sets the flag for any name outside ASCII, so
# the name is written as ASCII placeholders of the same length and patched.
name = "Отчёт.csv".encode("cp866")
placeholder = b"Q" * (len(name) - 4) + b".csv"
with zipfile.ZipFile("zip_cp866_name.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(placeholder.decode(), "Код;Статус\r\n".encode("cp1251"))
data = open("zip_cp866_name.zip", "rb").read()
assert data.count(placeholder) == 2
open("zip_cp866_name.zip", "wb").write(data.replace(placeholder, name))
