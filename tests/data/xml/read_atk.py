# The ATK formation file as an XML parser reads it: read_atk.py <file.xml>
# Prints {"root", "version", "inn", "codes"}.
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
print(json.dumps({
    "root": root.tag,
    "version": root.get("version"),
    "inn": root.findtext("trade_participant_inn"),
    "codes": [ki.text for ki in root.iter("ki")],
}))
