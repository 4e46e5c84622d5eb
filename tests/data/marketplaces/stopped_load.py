# A load into a marketplace base stopped midway, as a killed program stops it: a
# transaction large enough to have put pages into the file, then the process ends at
# once, with neither a commit nor a rollback, and leaves its journal beside the base.
import os
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA cache_size=10")
db.execute("BEGIN")
for i in range(1, 3001):
    db.execute("INSERT INTO officeWB (id, nameoffice) VALUES (?, ?)", (i, "Пункт %d " % i + "x" * 200))
os._exit(0)
