#!/usr/bin/env python3
"""Checks the layering of the sources under src/, tests/ and bench/.

Usage: check_layers.py <repository root>

Prints one line per violation ("file:line: the include or call: the rule") and
exits with 1 when there is any, with 0 when the tree is clean.

Rule 1, include edges. Every `#include "folder/..."` must be an edge of ALLOWED
below, written per folder. A quoted include without a folder (a file beside the
includer, a test's .moc) is not an edge. An include of a folder missing from the
table is a violation too.

Rule 2, window headers. A window class is a class that derives directly from
QWidget, QDialog, QMainWindow, QFrame or platform::TForm, or a part of the main
window: a class that derives from TMainParts and holds widgets (a pointer member
of a Qt class or of platform::StringGrid), as the print tab's TPrintTab does. A
window header is a project header (under src/) that declares a window class. A
window file is a .cpp or .h under src/ that
  - declares a window class, or whose same-named .h (beside it) does;
  - or defines members of a window class declared in a header it includes
    (`void TMarkirovka::sbDelClick() {`): the main window's handlers, split by
    tab into files without a header of their own;
  - or is named <Name>Windows.cpp beside <Name>.h and <Name>.cpp and defines
    members of a class of <Name>.h: the window half of a logic class (the members
    that open its dialogs), whose logic half <Name>.cpp stays a logic file.
A logic file is every other file under src/, except src/main.cpp and the app's
Forms.cpp/Forms.h, which create all the windows. A logic file may not include a
window header: logic takes its inputs as parameters.

Rule 3, settings keys. Outside the key tables, no call of the INI class's
read/write/erase methods may name its section or key with a string literal ("...",
u"..."_s, QStringLiteral("..."), QLatin1String("...") ...). The section is the
first argument, the key the second (for the methods that take one). The same holds
for the value name of the registry class (ReadString with one argument, WriteString
with two, ValueExists and DeleteValue with one) and for the string accessors of the
key tables (AppSettings::read(section, name, ...) and the like). Key tables are
the files named *Settings.h/.cpp or *Keys.h/.cpp, one per subsystem folder; the
INI class itself and its stand-ins in src/platform are exempt, and so are tests.

What breaks a rule today and is being moved is listed below, each list with the
reason: PENDING_INCLUDE_EDGES, WINDOW_INCLUDE_ALLOWLIST, PENDING_KEY_TABLE_MOVE. An
entry that no longer matches anything is reported too, so the lists only shrink.
"""

import fnmatch
import os
import re
import sys

# --- Rule 1: allowed include edges -------------------------------------------
#
# Source folders are keyed by their path under src/ ("app", "catalogue/core");
# test folders by "tests/<area>"; src/main.cpp and bench by their own names. The
# values are the folders an include may name: a folder under src/, or "support"
# (tests/support). Patterns use fnmatch ("catalogue/*").

_BASE = ["common", "labels", "platform"]
# Subsystems still to be built: each sees itself, the operator's services and the
# layers below. The catalogue is a kit in catalogue/core and one folder per group.
_LATER = ["orders", "documents", "aggregation", "edo", "marketplaces", "fiscal"]
_SUBSYSTEMS = ["app", "printing", "operator"] + _LATER + ["catalogue/*"]

ALLOWED = {
    "platform": ["platform"],
    "labels": ["labels", "platform"],
    "common": _BASE,
    "printing": ["printing"] + _BASE,
    "operator": ["operator"] + _BASE,
    # The app shell composes the subsystems' parts of the main window.
    "app": _SUBSYSTEMS + _BASE,
    **{name: [name, "operator"] + _BASE for name in _LATER},
    "catalogue/core": ["catalogue/core", "operator"] + _BASE,
    "catalogue/*": ["catalogue/core", "operator"] + _BASE,  # plus the group itself, below
    "main.cpp": ["app"] + _BASE,
    "tests/platform": ["platform", "support"],
    "tests/labels": ["labels", "platform", "support"],
    "tests/common": _BASE + ["support"],
    "tests/*": _SUBSYSTEMS + _BASE + ["support"],
    "tests/support": ["platform", "support"],
    "bench": ["*"],
}

# Support headers that serve only the upper test areas, with what they may include
# beyond platform and support. A test area below them must not include them.
SUPPORT_EXCEPTIONS = {
    # Starts and ends the window tests' sessions: creates the program's windows.
    "tests/support/SessionFixture.h": ["app", "common"],
}

# Include edges that break the table today and are being removed by work in
# progress. The list must end empty.
PENDING_INCLUDE_EDGES = []

# --- Rule 2 --------------------------------------------------------------------

WINDOW_BASES = {"QWidget", "QDialog", "QMainWindow", "QFrame", "platform::TForm"}
# The common part of the main window: a class deriving from it that holds widgets is
# a part of the main window, a window class too.
PART_BASES = {"TMainParts"}
WIDGET_MEMBER_RE = re.compile(r"\b(?:Q[A-Z]\w*|platform::StringGrid)\s*\*\s*\w+\s*(?:=[^;]*)?;")
# A member function defined outside its class: optional return type, the class
# (possibly namespace-qualified), the member, its parameters and the body's brace.
MEMBER_DEF_RE = re.compile(r"^[ \t]*(?:[\w:<>,*&]+[ \t*&]+)*(?:\w+::)*(\w+)::~?\w+\s*\([^;{}]*\)[^;{}]*\{",
                           re.M)
# Files that create every window.
WINDOW_CREATORS = {"src/main.cpp", "src/app/Forms.cpp", "src/app/Forms.h"}

# Logic files (by the definition above) that include a window header today, as
# (file, include pattern).
WINDOW_INCLUDE_ALLOWLIST = []

# --- Rule 3 --------------------------------------------------------------------

KEY_TABLE_PATTERNS = ["*Settings.h", "*Settings.cpp", "*Keys.h", "*Keys.cpp"]

# Files whose INI calls still name literal sections and keys; their code is being
# moved, and they are converted to the key tables right after. The list must end
# empty.
PENDING_KEY_TABLE_MOVE = []

# Per method, the shapes of its calls: (argument count, {argument index: its role}).
_SECTION_KEY = {0: "section", 1: "key"}
INI_METHODS = {}
for _m in ["ReadString", "ReadInteger", "ReadBool", "ReadFloat", "ReadDate", "ReadDateTime",
           "ReadTime", "ReadBinaryStream", "WriteString", "WriteInteger", "WriteBool",
           "WriteFloat", "WriteDate", "WriteDateTime", "WriteTime", "WriteBinaryStream"]:
    INI_METHODS[_m] = [(3, _SECTION_KEY)]
for _m in ["DeleteKey", "ValueExists"]:
    INI_METHODS[_m] = [(2, _SECTION_KEY)]
for _m in ["ReadSection", "ReadSectionValues"]:
    INI_METHODS[_m] = [(2, {0: "section"})]
for _m in ["EraseSection", "SectionExists"]:
    INI_METHODS[_m] = [(1, {0: "section"})]
# The registry class: the value name.
INI_METHODS["ReadString"].append((1, {0: "registry value name"}))
INI_METHODS["WriteString"].append((2, {0: "registry value name"}))
INI_METHODS["ValueExists"].append((1, {0: "registry value name"}))
INI_METHODS["DeleteValue"] = [(1, {0: "registry value name"})]

CALL_RE = re.compile(
    r"(?:\.|->|::)\s*(" + "|".join(sorted(INI_METHODS)) + r")\s*\("
    r"|\b(\w+(?:Settings|Keys))::(read\w*|write\w*)\s*\(")

# ------------------------------------------------------------------------------

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z_]+_EXPORT\s+)?(\w+)"
                      r"\s*(?:final\s*)?:([^;{]*)\{")
ANY_CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z_]+_EXPORT\s+)?(\w+)"
                          r"\s*(?:final\s*)?[:{]")
STRING_RE = re.compile(r'(?:\b(?:u8|u|U|L))?R"([^(\s]*)\(.*?\)\1"|(?:\b(?:u8|u|U|L))?"(?:\\.|[^"\\\n])*"', re.S)


def strip_comments(text):
    """Blanks comments, keeping strings, character literals and line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or c == "'":
            m = re.compile(r'R"([^(\s]*)\(.*?\)\1"', re.S).match(text, i - 1) if c == '"' and i > 0 and text[i - 1] == "R" else None
            if m:
                out.append(text[i:m.end()])
                i = m.end()
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def class_body(text, brace):
    """The text of the class body whose opening brace is at `brace`."""
    depth = 0
    for i in range(brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[brace + 1:i]
    return text[brace + 1:]


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def src_folder(rel):
    """The table key of a file's folder."""
    parts = rel.split("/")
    if parts[0] == "src":
        if len(parts) == 2:
            return parts[1]
        if parts[1] == "catalogue" and len(parts) > 3:
            return "catalogue/" + parts[2]
        return parts[1]
    if parts[0] == "tests":
        return "tests/" + parts[1]
    return parts[0]


def include_folder(inc):
    parts = inc.split("/")
    if parts[0] == "catalogue" and len(parts) > 2:
        return "catalogue/" + parts[1]
    return parts[0]


def table_entry(folder):
    if folder in ALLOWED:
        return ALLOWED[folder]
    for key, allowed in ALLOWED.items():
        if fnmatch.fnmatchcase(folder, key):
            return allowed + ([folder] if key == "catalogue/*" else [])
    return None


def known_folder(folder):
    """A folder the table names as a source of includes, or support."""
    if folder == "support":
        return True
    return any(fnmatch.fnmatchcase(folder, key) for key in ALLOWED
               if not key.startswith("tests/") and key not in ("main.cpp", "bench"))


def arguments(text, start):
    """Splits the argument list that starts after '(' at start; returns (args, end)."""
    args, depth, cur, i = [], 0, [], start
    n = len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            m = STRING_RE.match(text, i) if c == '"' else None
            if m:
                cur.append(m.group(0))
                i = m.end()
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            cur.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append("".join(cur).strip())
                return args, i
            depth -= 1
        elif c == "," and depth == 0:
            args.append("".join(cur).strip())
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    return args, n


def has_literal(arg):
    return bool(re.search(r'"', arg))


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py <repository root>", file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])

    files = {}
    for top in ("src", "tests", "bench"):
        for dirpath, _dirs, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    rel = os.path.relpath(path, root).replace(os.sep, "/")
                    with open(path, encoding="utf-8", errors="replace") as f:
                        files[rel] = strip_comments(f.read())
    if not any(rel.startswith("src/") for rel in files):
        print(f"{root}: no sources under src/", file=sys.stderr)
        return 2

    # Window classes and headers; the classes each header declares.
    window_headers = set()
    declares_window = set()
    header_classes = {}     # header -> every class it declares
    window_classes = {}     # header -> the window classes it declares
    for rel, text in files.items():
        if not rel.startswith("src/"):
            continue
        if rel.endswith(".h"):
            header_classes[rel] = set(ANY_CLASS_RE.findall(text))
        for m in CLASS_RE.finditer(text):
            bases = {re.sub(r"\b(public|protected|private|virtual)\b", "", b).strip()
                     for b in m.group(2).split(",")}
            part = bool(bases & PART_BASES) and bool(WIDGET_MEMBER_RE.search(class_body(text, m.end() - 1)))
            if bases & WINDOW_BASES or part:
                declares_window.add(rel)
                if rel.endswith(".h"):
                    window_headers.add(rel)
                    window_classes.setdefault(rel, set()).add(m.group(1))

    def defined_members_of(rel):
        return {m.group(1) for m in MEMBER_DEF_RE.finditer(files[rel])}

    def is_window_file(rel):
        if rel in declares_window or rel.rsplit(".", 1)[0] + ".h" in window_headers:
            return True
        if not rel.endswith(".cpp"):
            return False
        defined = defined_members_of(rel)
        included = {"src/" + inc for inc in INCLUDE_RE.findall(files[rel])}
        if any(defined & window_classes.get(h, set()) for h in included):
            return True
        stem = rel[:-len(".cpp")]
        if stem.endswith("Windows"):
            logic = stem[:-len("Windows")]
            return logic + ".cpp" in files and bool(defined & header_classes.get(logic + ".h", set()))
        return False

    def is_logic(rel):
        if not rel.startswith("src/") or rel in WINDOW_CREATORS:
            return False
        return not is_window_file(rel)

    violations = []
    used_pending = set()

    def pending_edge(rel, inc):
        for i, (f, pattern) in enumerate(PENDING_INCLUDE_EDGES):
            if f == rel and fnmatch.fnmatchcase(inc, pattern):
                used_pending.add(("edge", i))
                return True
        return False

    for rel in sorted(files):
        text = files[rel]
        folder = src_folder(rel)
        allowed = table_entry(folder)
        if rel in SUPPORT_EXCEPTIONS:
            allowed = allowed + SUPPORT_EXCEPTIONS[rel]
        for m in INCLUDE_RE.finditer(text):
            inc = m.group(1)
            where = f"{rel}:{line_of(text, m.start())}"
            if "/" not in inc:
                continue
            target = include_folder(inc)
            # Rule 1.
            if not known_folder(target):
                violations.append(f'{where}: #include "{inc}": folder "{target}" is not in the layer table')
            elif allowed is None:
                violations.append(f'{where}: #include "{inc}": folder "{folder}" is not in the layer table')
            elif not any(fnmatch.fnmatchcase(target, a) for a in allowed):
                if not pending_edge(rel, inc):
                    violations.append(f'{where}: #include "{inc}": {folder} may include only '
                                      f'{", ".join(allowed)}')
            if target == "support" and "tests/support/" + inc[len("support/"):] in SUPPORT_EXCEPTIONS \
                    and folder in ("tests/platform", "tests/labels", "tests/common"):
                violations.append(f'{where}: #include "{inc}": serves only the upper test areas')
            # Rule 2.
            header = "src/" + inc
            if is_logic(rel) and header in window_headers:
                listed = [i for i, (f, p) in enumerate(WINDOW_INCLUDE_ALLOWLIST)
                          if f == rel and fnmatch.fnmatchcase(inc, p)]
                used_pending.update(("window", i) for i in listed)
                if not listed:
                    violations.append(f'{where}: #include "{inc}": a logic file includes a window header '
                                      f'(pass the inputs as parameters)')

        # Rule 3.
        if not rel.startswith("src/") and not rel.startswith("bench/"):
            continue
        if rel.startswith("src/platform/"):
            continue
        if any(fnmatch.fnmatchcase(os.path.basename(rel), p) for p in KEY_TABLE_PATTERNS):
            continue
        if rel in PENDING_KEY_TABLE_MOVE:
            used_pending.add(("keys", rel))
            continue
        for m in CALL_RE.finditer(text):
            args, _end = arguments(text, m.end())
            if m.group(1):
                shapes = INI_METHODS[m.group(1)]
                name = m.group(1)
            else:
                # (key), (key, value), (section, key), (section, name, default or value)
                shapes = [(len(args), _SECTION_KEY if len(args) >= 3 else {0: "section or key"})]
                name = f"{m.group(2)}::{m.group(3)}"
            for count, roles in shapes:
                if len(args) != count:
                    continue
                literal = [role for i, role in roles.items() if has_literal(args[i])]
                if literal:
                    violations.append(f"{rel}:{line_of(text, m.start())}: {name}({', '.join(args)}): "
                                      f"literal {' and '.join(literal)} outside the key tables")
                break

    for i, (f, pattern) in enumerate(PENDING_INCLUDE_EDGES):
        if ("edge", i) not in used_pending:
            violations.append(f'{f}: PENDING_INCLUDE_EDGES lists "{pattern}" but it is not included; '
                              f'remove it from the list')
    for i, (f, pattern) in enumerate(WINDOW_INCLUDE_ALLOWLIST):
        if ("window", i) not in used_pending:
            violations.append(f'{f}: WINDOW_INCLUDE_ALLOWLIST lists "{pattern}" but it is not a window '
                              f'header included by a logic file; remove it from the list')
    for f in PENDING_KEY_TABLE_MOVE:
        if ("keys", f) not in used_pending:
            violations.append(f"{f}: listed in PENDING_KEY_TABLE_MOVE but not found; remove it from the list")

    for line in violations:
        print(line)
    if violations:
        print(f"{len(violations)} layering violation(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
