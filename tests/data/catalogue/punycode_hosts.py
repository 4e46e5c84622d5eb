# Each host of the arguments converted label by label with Python's own "punycode"
# codec (RFC 3492, no case mapping): ASCII labels unchanged, others "xn--" + code.
import json
import sys

def convert(host):
    labels = []
    for label in host.split("."):
        if all(ord(c) < 128 for c in label):
            labels.append(label)
        else:
            labels.append("xn--" + label.encode("punycode").decode("ascii"))
    return ".".join(labels)

print(json.dumps([convert(h) for h in sys.argv[1:]]))
