# Reads a return file with Python's own XML parser and prints what it holds as JSON:
# the root and its version, the participant, the return type and per product every
# member by its name.
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
products = root.find("products_list").findall("product")
print(json.dumps({
    "root": root.tag,
    "version": root.get("version"),
    "inn": root.findtext("trade_participant_inn"),
    "return_type": root.findtext("return_type"),
    "products": [{child.tag: child.text for child in p} for p in products],
}, ensure_ascii=False))
