# Zips the files of a folder (names relative to it) into a package:
#   zip_folder.py <folder> <out> [<entry> <blanks>]
# With an entry named, that entry is followed by as many blanks (written in blocks, so
# a part of hundreds of megabytes never lies on the disk or in memory whole).
import os
import sys
import zipfile

src, out = sys.argv[1], sys.argv[2]
padded, blanks = (sys.argv[3], int(sys.argv[4])) if len(sys.argv) > 4 else (None, 0)
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for root, _, files in os.walk(src):
        for f in sorted(files):
            full = os.path.join(root, f)
            name = os.path.relpath(full, src)
            if name != padded:
                z.write(full, name)
                continue
            with z.open(name, "w", force_zip64=True) as entry:
                entry.write(open(full, "rb").read())
                block = b" " * (1 << 20)
                while blanks > 0:
                    entry.write(block[: min(blanks, len(block))])
                    blanks -= len(block)
