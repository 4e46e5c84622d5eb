# Reads a withdrawal file with Python's own XML parser and prints what it holds as
# JSON: the root's name and version, the header elements, and each product's
# elements in order.
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
out = {"root": root.tag, "version": root.get("version"), "header": [], "products": []}
for child in root:
    if child.tag == "products_list":
        for product in child:
            out["products"].append([[e.tag, e.text or ""] for e in product])
    else:
        out["header"].append([child.tag, child.text or ""])
print(json.dumps(out, ensure_ascii=False))
