# Reads a UPD file with lxml, which decodes it by its own XML declaration, and prints
# JSON: "lines", one object per line of goods (СведТов) in document order with its
# name ("name"), its goods code ("code", КодТов) and the identification it carries:
# marking codes ("kiz", КИЗ), package codes ("packages", НомУпак), transport packages
# ("transport", ИдентТрансУпак) and volume-sort counts ("counts", КолВедМарк).
import json
import sys

from lxml import etree

root = etree.parse(sys.argv[1]).getroot()
lines = []
for line in root.iter("СведТов"):
    entry = {"name": line.get("НаимТов"), "code": None, "kiz": [], "packages": [], "transport": [], "counts": []}
    for details in line.iter("ДопСведТов"):
        if details.get("КодТов") is not None:
            entry["code"] = details.get("КодТов")
        for ids in details.iter("НомСредИдентТов"):
            if ids.get("ИдентТрансУпак") is not None:
                entry["transport"].append(ids.get("ИдентТрансУпак"))
            if ids.get("КолВедМарк") is not None:
                entry["counts"].append(ids.get("КолВедМарк"))
            entry["kiz"].extend(k.text for k in ids.iter("КИЗ"))
            entry["packages"].extend(p.text for p in ids.iter("НомУпак"))
    lines.append(entry)
print(json.dumps({"lines": lines}, ensure_ascii=True))
