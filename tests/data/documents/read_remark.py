# Reads a re-marking file with Python's own XML parser and prints what it holds as
# JSON: the cause, and per product its old code (null when none), new code and
# permit-document number.
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
products = root.find("products_list").findall("product")
print(json.dumps({
    "root": root.tag,
    "version": root.get("version"),
    "cause": root.findtext("remark_cause"),
    "last": [p.findtext("last_ki") for p in products],
    "new": [p.findtext("new_ki") for p in products],
    "numbers": [p.findtext("certificate_document_data/product/certificate_number") for p in products],
}, ensure_ascii=False))
