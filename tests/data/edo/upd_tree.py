# Reads a UPD file with lxml, which decodes it by its own XML declaration, and prints
# JSON: "tree", one line per element in document order (its path from the root and
# its attribute names in order), and "texts", every attribute value and element text.
import json
import sys

from lxml import etree

root = etree.parse(sys.argv[1]).getroot()
tree = []
texts = []


def walk(element, path):
    here = path + [element.tag]
    tree.append("/".join(here) + "".join(" @" + name for name in element.attrib.keys()))
    texts.extend(element.attrib.values())
    if element.text is not None and element.text.strip():
        texts.append(element.text)
    for child in element:
        if isinstance(child.tag, str):  # comments and processing instructions are no elements
            walk(child, here)


walk(root, [])
print(json.dumps({"tree": tree, "texts": texts}, ensure_ascii=True))
