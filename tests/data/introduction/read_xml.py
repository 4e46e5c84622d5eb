# Reads an introduction file with Python's own XML parser and prints what it holds
# as JSON: the root element, the owner INN of the header, and per product its code
# (kitu, ki or kit), TN VED and permit-document number.
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
products = root.find("products_list").findall("product")


def code(p):
    for name in ("kitu", "ki", "kit"):
        e = p.find(name)
        if e is not None:
            return e.text
    return None


print(json.dumps({
    "root": root.tag,
    "owner_inn": root.findtext("owner_inn"),
    "codes": [code(p) for p in products],
    "tnved": [p.findtext("tnved_code") for p in products],
    "numbers": [p.findtext("certificate_document_data/product/certificate_number") for p in products],
}, ensure_ascii=False))
