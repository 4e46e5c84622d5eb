# The sets file as an XML parser reads it: read_sets.py <file.xml>
# Prints {"root", "action", "version", "inn", "packs": [{"code", "units": [...]}]}.
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
print(json.dumps({
    "root": root.tag,
    "action": root.get("action_id"),
    "version": root.get("version"),
    "inn": root.find("organisation/id_info/LP_info").get("LP_TIN"),
    "packs": [{"code": p.findtext("pack_code"), "units": [c.text for c in p.iter("cis")]}
              for p in root.iter("pack_content")],
}))
