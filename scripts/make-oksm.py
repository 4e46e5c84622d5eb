#!/usr/bin/env python3
"""Writes resources/vocabularies/oksm.json, the country list of the introduction tab
and the card forms, from Debian's iso-codes (package iso-codes): one entry per
country with its three-digit numeric code, its Russian name in capitals and its
alpha-2 and alpha-3 codes, ordered by the numeric code.

Usage: make-oksm.py [<repository root>]
"""

import gettext
import json
import os
import sys

ISO = "/usr/share/iso-codes/json/iso_3166-1.json"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(ISO, encoding="utf-8") as f:
        countries = json.load(f)["3166-1"]
    ru = gettext.translation("iso_3166-1", localedir="/usr/share/locale", languages=["ru"])
    entries = []
    for c in countries:
        name = ru.gettext(c["name"]).upper()
        entries.append({"code": c["numeric"], "name": name, "alpha2": c["alpha_2"], "alpha3": c["alpha_3"]})
    entries.sort(key=lambda e: e["code"])
    out = os.path.join(root, "resources", "vocabularies", "oksm.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write("[\n")
        f.write(",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in entries))
        f.write("\n]\n")


if __name__ == "__main__":
    main()
