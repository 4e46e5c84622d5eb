#!/usr/bin/env python3
"""Checks the layering of the sources under src/, tests/ and bench/.

Usage: check_layers.py <repository root>

Prints one line per violation ("file:line: the include or call: the rule") and
exits with 1 when there is any, with 0 when the tree is clean.

Rule 1, include edges. Every include of one of our folders, `#include "folder/..."`
or `#include <folder/...>`, must be an edge of ALLOWED below, written per folder;
an include that climbs out with ".." is refused. A quoted include without a folder
(a file beside the includer, a test's .moc) is not an edge. An include of a folder
missing from the table is a violation too. The build reads the same table
(`check_layers.py --cmake`): one static library per folder, whose include root
holds only the folders its entry names and which links only their libraries. A
test area sees what the folder it tests sees; a test that creates the program's
windows (PROGRAM_ENTRY) is a program test and sees everything.

Rule 2, window headers. A window class is a class that derives directly from
QWidget, QDialog, QMainWindow, QFrame or platform::TForm, or a part of the main
window: a class that derives from one of the main window's services (TMainParts and
the small interfaces it unites, PART_BASES) and holds widgets (a pointer member of a
Qt class or of platform::StringGrid), as the print tab's TPrintTab does. A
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

Rule 3 also follows a section or key through a variable of the file: a name that
gets a string literal anywhere in the file (its definition, an assignment, a list a
range-for walks) may not name a section or key there. WriteStrings' keys are the
first members of its pairs. QSettings is not used outside src/platform.

Rule 4, globals. An `extern` declaration of a variable is made only in the folder
that defines it (its header); anywhere else it is a hidden edge around rule 1.

Rule 5, guarded handlers. Every `connect` under src/ connects its handler through
platform::guarded, which shows an exception that escapes it instead of leaving it
to the event loop. A Qt class's own slot (`&QDialog::reject`) needs no guard; other
raw connections that are right (a signal-to-signal relay) are listed in
RAW_CONNECT_ALLOWLIST with their reason.

What breaks a rule today and is being moved is listed below, each list with the
reason: PENDING_INCLUDE_EDGES, WINDOW_INCLUDE_ALLOWLIST, PENDING_KEY_TABLE_MOVE,
PENDING_GUARDED_CONNECTS. An entry that no longer matches anything is reported too,
so the lists only shrink.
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

# This table is also the build's: CMake reads it (`check_layers.py --cmake`) and makes
# one static library per source folder whose include root holds exactly the folders
# listed here and which links exactly their libraries. So a forbidden include does
# not compile, and a hidden reference to a folder above does not link. A folder's
# list must hold the lists of the folders it names (checked below).
ALLOWED = {
    "platform": ["platform"],
    "labels": ["labels", "platform"],
    "common": ["common", "platform"],
    "printing": ["printing"] + _BASE,
    "operator": ["operator"] + _BASE,
    # The app shell composes the subsystems' parts of the main window.
    "app": _SUBSYSTEMS + _BASE,
    **{name: [name, "operator"] + _BASE for name in _LATER},
    # The introduction tab fills its permit documents from the catalogue's cards; the
    # shipment tab opens the UPD editor and its notice dialog.
    "documents": ["documents", "operator", "catalogue/core", "edo"] + _BASE,
    # The marketplaces hand codes to the withdrawal and shipment tabs and to the UPD
    # editor, keep local databases and submit documents: they sit above the documents
    # and EDO, and nothing below them includes them (only the app composes them).
    # They read sticker PDFs with the printing's PDF reader.
    "marketplaces": ["marketplaces", "documents", "edo", "catalogue/core", "operator", "printing"] + _BASE,
    "catalogue/core": ["catalogue/core", "operator"] + _BASE,
    "catalogue/*": ["catalogue/core", "operator"] + _BASE,  # plus the group itself, below
    "main.cpp": ["app"] + _BASE,
    # A test area sees what the folder it tests sees, and the test support. The
    # tests of the other folders are derived from the folder's entry (see
    # test_area_entry); a test that drives the composed program is a program test.
    "tests/support": ["platform", "support"],
    "bench": ["*"],
}

# A test file that creates the program's windows (includes this header, directly or
# through a test header) is a program test: it drives the windows of its folder inside
# the whole program, sees and links every folder, and is built into the area's second
# test program, <area>_program_tests. The lower layers' tests never are.
PROGRAM_ENTRY = "app/Forms.h"
NO_PROGRAM_TESTS = {"tests/platform", "tests/labels", "tests/common"}

# Support headers that serve only the program tests, with what they may include
# beyond platform and support.
SUPPORT_EXCEPTIONS = {
    # Starts and ends the window tests' sessions: creates the program's windows.
    "tests/support/SessionFixture.h": ["app", "common"],
}

# Include edges that break the table today and are being removed by work in
# progress. The list must end empty.
PENDING_INCLUDE_EDGES = []

# --- Rule 2 --------------------------------------------------------------------

WINDOW_BASES = {"QWidget", "QDialog", "QMainWindow", "QFrame", "platform::TForm"}
# The main window's services (src/common): a class deriving from one of them that holds
# widgets is a part of the main window, a window class too.
PART_BASES = {"TMainParts", "TMainWindowHost", "TCodeGridHost", "TCodeGridCommands", "TParticipantHost",
              "TProgressHost", "TCommandStateHost", "TLabelPrintHost", "TShipmentHost"}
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
# Several keys at once: (section, {{key, value}, ...}); the registry's ({{name, value}, ...}).
INI_METHODS["WriteStrings"] = [(2, {0: "section", 1: "key of a pair"}), (1, {0: "registry value name of a pair"})]
INI_METHODS["ReadSectionValuesOf"] = [(1, {0: "sections"})]
INI_METHODS["AddSection"] = [(1, {0: "section"})]

CALL_RE = re.compile(
    r"(?:\.|->|::)\s*(" + "|".join(sorted(INI_METHODS)) + r")\s*\("
    r"|\b(\w+(?:Settings|Keys))::(read\w*|write\w*)\s*\(")

# --- Rule 4 --------------------------------------------------------------------

EXTERN_RE = re.compile(r'\bextern\s+(?!"C")([^;(){}"]*?)\b(\w+)\s*(?:\[[^\]]*\])?\s*;')
# A definition of a global at the start of a line: a type, the name (possibly
# qualified), then its initialiser or the end of the statement.
DEFINITION_RE = re.compile(r"^[ \t]*(?!extern\b|return\b|using\b|typedef\b|delete\b)[\w:<>,]+[ \t*&]+"
                           r"(?:[\w:<>,]+[ \t*&]+)*(?:\w+::)*(\w+)[ \t]*(?:=|\{|;)", re.M)

# --- Rule 5 --------------------------------------------------------------------

CONNECT_RE = re.compile(r"\bconnect\s*\(")
GUARDED_RE = re.compile(r"\bguarded\s*\(")
# A Qt class's own slot (`&QDialog::reject`, `&QEventLoop::quit`) runs no code of ours.
QT_SLOT_RE = re.compile(r"&Q[A-Z]\w*::\w+")

# Raw connections in window files that are right as they are, as (file, pattern over
# the call's text with blanks collapsed, reason). A relay of one signal to another
# runs no handler of ours; a platform widget's inner wiring runs only Qt's code.
RAW_CONNECT_ALLOWLIST = [
    ("src/platform/StringGrid.cpp", "connect(this, &QAbstractItemView::clicked, this, * emit cellClicked(*",
     "relays the view's click as the grid's cellClicked, whose handlers are guarded"),
    ("src/platform/StringGrid.cpp", "connect(this, &QAbstractItemView::doubleClicked, this, * emit cellDoubleClicked(*",
     "relays the view's double click as the grid's cellDoubleClicked, whose handlers are guarded"),
    ("src/platform/StringGrid.cpp", "connect(m_model, &StringGridModel::cellEdited, this, &StringGrid::cellEdited)",
     "signal-to-signal relay of the model's edits"),
    ("src/platform/StringGrid.cpp", "connect(cols, &QHeaderView::sectionClicked, this, &StringGrid::headerClicked)",
     "signal-to-signal relay of a click on a column title"),
    ("src/platform/StringGrid.cpp", "connect(m_model, *, this, &StringGrid::syncHeader)",
     "the grid's own header sizing after its model changes; runs no handler of a window"),
    ("src/platform/QtPrompt.cpp", "connect(&dialog, &QFileDialog::filterSelected, &dialog, *setDefaultSuffix*",
     "the file dialog's own suffix following its filter; runs no handler of a window"),
    ("src/platform/Http1Exchange.cpp", "connect(*, &loop, *",
     "the exchange's own sending, reading and timers inside its wait; runs no handler of a window"),
]

# Window files whose handlers are being moved into parts by work in progress, which
# connects them through guarded(). The list must end empty.
PENDING_GUARDED_CONNECTS = []

# ------------------------------------------------------------------------------

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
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


def our_includes(text):
    """(position, include, its spelling) of every include of our files: every quoted one, and every
    angle one whose first folder is ours (`<orders/OrderList.h>`); the include roots
    make both spellings reach the same file."""
    for m in INCLUDE_RE.finditer(text):
        if m.group(1) is not None:
            yield m.start(), m.group(1), f'"{m.group(1)}"'
        elif "/" in m.group(2) and known_folder(include_folder(m.group(2))):
            yield m.start(), m.group(2), f"<{m.group(2)}>"


def test_area_entry(area):
    """What the tests of tests/<name> may include: what the folder they test sees."""
    if area in ALLOWED:
        return ALLOWED[area]
    name = area[len("tests/"):]
    entry = table_entry(name) if name not in ("main.cpp", "bench") else None
    if entry is None and name == "catalogue":
        entry = ["catalogue/*", "operator"] + _BASE
    return None if entry is None else entry + ["support"]


def program_tests(files):
    """The test files that create the program's windows, directly or through a test
    header of theirs or of the support."""
    def resolve(rel, inc):
        if "/" not in inc:
            return os.path.dirname(rel) + "/" + inc
        if inc.startswith("support/"):
            return "tests/" + inc
        return None

    found, changed = set(), True
    while changed:
        changed = False
        for rel, text in files.items():
            if not rel.startswith("tests/") or rel in found:
                continue
            if any(inc == PROGRAM_ENTRY or resolve(rel, inc) in found for _pos, inc, _spelled in our_includes(text)):
                found.add(rel)
                changed = True
    return found


def source_folders(root):
    """The folders under src/ that hold sources, keyed as in the table."""
    found = []
    src = os.path.join(root, "src")
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        if not os.path.isdir(path):
            continue
        if name == "catalogue":
            found += ["catalogue/" + g for g in sorted(os.listdir(path)) if os.path.isdir(os.path.join(path, g))]
        else:
            found.append(name)
    return found


def expand(patterns, present):
    return [f for f in present if any(fnmatch.fnmatchcase(f, p) for p in patterns)]


def table_problems(present):
    """Folders missing from the table, and entries that do not hold the entries of the
    folders they name (a library sees everything its libraries see)."""
    problems = []
    for folder in present:
        entry = table_entry(folder)
        if entry is None:
            problems.append(f"src/{folder}: folder is not in the layer table")
            continue
        seen = set(expand(entry, present))
        for dep in seen:
            missing = set(expand(table_entry(dep) or [], present)) - seen
            if missing:
                problems.append(f"src/{folder}: sees {dep}, which sees {', '.join(sorted(missing))}; "
                                f"add them to its entry")
    return problems


def cmake_table(root, files):
    """The table for the build, one line per library and test area:
       library|<folder>|<folders it links>
       area|<test area>|<folders its tests link>
       program_test|<test area>|<file>"""
    present = source_folders(root)
    lines = []
    for folder in present:
        lines.append("|".join(["library", folder] + [f for f in expand(table_entry(folder), present) if f != folder]))
    areas = sorted({rel.split("/")[1] for rel in files
                    if rel.startswith("tests/") and os.path.basename(rel).startswith("tst_")})
    for area in areas:
        entry = test_area_entry("tests/" + area) or []
        lines.append("|".join(["area", area] + expand(entry, present)))
    for rel in sorted(program_tests(files)):
        area = rel.split("/")[1]
        if area != "app" and os.path.basename(rel).startswith("tst_") and rel.endswith(".cpp"):
            lines.append("|".join(["program_test", area, rel]))
    return lines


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


PAIR_KEY_LITERAL_RE = re.compile(r'\{\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|'
                                 r'QString::fromLatin1)\s*\(\s*)?(?:u8|u|U|L)?"')
IDENT_RE = re.compile(r"(?<![\w.>:])([A-Za-z_]\w*)\b(?!\s*(?:\(|::|\.|->))")
CPP_WORDS = {"const", "auto", "true", "false", "nullptr", "this", "static_cast", "sizeof"}


def statement_from(text, start):
    """The rest of the statement that starts at `start`, up to its `;` outside brackets."""
    depth = 0
    for i in range(start, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return text[start:i]
        elif c == ";" and depth == 0:
            return text[start:i]
    return text[start:]


def literal_through(text, name, hops=2):
    """Where `name`, a variable of the file, gets a string literal: its definition or an
    assignment whose value holds one (`const QString section = u"Sticker"_s;`,
    `key = flag ? u"A"_s : u"B"_s;`, `QString key(u"X"_s);`), or, in a range-for, the
    list it walks holds one. Returns the line, or None. The whole file is searched:
    a name given a literal anywhere in it may not name a section or key in it."""
    for m in re.finditer(r"\b" + re.escape(name) + r"\s*(?:\[[^\]]*\]\s*)?(=(?!=)|\+=|\{|\()", text):
        before = text[:m.start()].rstrip()
        if before.endswith((".", "->", "::")):
            continue
        if m.group(1) in ("(", "{") and not re.search(r"[\w>&*]$", before):
            continue   # a call or a braced value, not a definition
        if m.group(1) == "(" and re.search(r"\b(?:return|if|while|switch|case)$", before):
            continue
        value = statement_from(text, m.end() - (1 if m.group(1) in ("(", "{") else 0))
        if has_literal(value):
            return line_of(text, m.start())
    if hops:
        for m in re.finditer(r"\bfor\s*\([^;:()]*\b" + re.escape(name) + r"\s*:\s*(\w+)\s*\)", text):
            found = literal_through(text, m.group(1), hops - 1)
            if found:
                return found
    return None


def variables_of(arg):
    """The plain names in an argument that may hold a section or key: not calls, not
    qualified names, not members of something."""
    stripped = STRING_RE.sub('""', arg)
    return [n for n in IDENT_RE.findall(stripped) if n not in CPP_WORDS and not n[0].isdigit()]


def literal_role(text, arg, role):
    """Why this argument names a section or key by a literal, or None."""
    if role.endswith("of a pair"):
        if PAIR_KEY_LITERAL_RE.search(arg):
            return "literal"
    elif has_literal(arg):
        return "literal"
    for name in variables_of(arg):
        found = literal_through(text, name)
        if found:
            return f"literal through {name} (line {found})"
    return None


def main():
    args = sys.argv[1:]
    cmake = args[:1] == ["--cmake"]
    if cmake:
        args = args[1:]
    if len(args) != 1:
        print("usage: check_layers.py [--cmake] <repository root>", file=sys.stderr)
        return 2
    root = os.path.abspath(args[0])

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
    present = source_folders(root)
    if cmake:
        problems = table_problems(present)
        if problems:
            print("\n".join(problems), file=sys.stderr)
            return 1
        print("\n".join(cmake_table(root, files)))
        return 0
    programs = program_tests(files)

    # Window classes and headers; the classes each header declares.
    window_headers = set()
    declares_window = set()
    header_classes = {}     # header -> every class it declares
    window_classes = {}     # header -> the window classes it declares
    derived = []            # (file, class, bases) of every class with bases
    for rel, text in files.items():
        if not rel.startswith("src/"):
            continue
        if rel.endswith(".h"):
            header_classes[rel] = set(ANY_CLASS_RE.findall(text))
        for m in CLASS_RE.finditer(text):
            bases = {re.sub(r"\b(public|protected|private|virtual)\b", "", b).strip()
                     for b in m.group(2).split(",")}
            part = bool(bases & PART_BASES) and bool(WIDGET_MEMBER_RE.search(class_body(text, m.end() - 1)))
            derived.append((rel, m.group(1), bases))
            if bases & WINDOW_BASES or part:
                declares_window.add(rel)
                if rel.endswith(".h"):
                    window_headers.add(rel)
                    window_classes.setdefault(rel, set()).add(m.group(1))
    # A class deriving from a window class is one too (the document tabs' aggregate of
    # their parts, a dialog derived from another).
    grown = True
    while grown:
        grown = False
        known = set().union(*window_classes.values()) if window_classes else set()
        for rel, name, bases in derived:
            if bases & known and name not in window_classes.get(rel, set()):
                declares_window.add(rel)
                if rel.endswith(".h"):
                    window_headers.add(rel)
                    window_classes.setdefault(rel, set()).add(name)
                    grown = True

    def defined_members_of(rel):
        return {m.group(1) for m in MEMBER_DEF_RE.finditer(files[rel])}

    def is_window_file(rel):
        if rel in declares_window or rel.rsplit(".", 1)[0] + ".h" in window_headers:
            return True
        if not rel.endswith(".cpp"):
            return False
        defined = defined_members_of(rel)
        included = {"src/" + inc for _pos, inc, _spelled in our_includes(files[rel])}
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

    violations = table_problems(present)
    used_pending = set()

    # The .cpp files of each folder, for the definitions of its globals.
    definitions = {}
    for rel, text in files.items():
        if rel.endswith(".cpp"):
            key = os.path.dirname(rel) if rel.startswith("tests/") else src_folder(rel)
            definitions.setdefault(key, set()).update(DEFINITION_RE.findall(text))

    def pending_edge(rel, inc):
        for i, (f, pattern) in enumerate(PENDING_INCLUDE_EDGES):
            if f == rel and fnmatch.fnmatchcase(inc, pattern):
                used_pending.add(("edge", i))
                return True
        return False

    for rel in sorted(files):
        text = files[rel]
        folder = src_folder(rel)
        if rel.startswith("tests/") and folder != "tests/support":
            program = rel in programs and folder not in NO_PROGRAM_TESTS
            allowed = test_area_entry("tests/app" if program else folder)
            if rel in programs and folder in NO_PROGRAM_TESTS:
                violations.append(f"{rel}: creates the program's windows; the tests of {folder} "
                                  f"test their layer alone")
        else:
            allowed = table_entry(folder)
            if allowed is not None and rel in SUPPORT_EXCEPTIONS:
                allowed = allowed + SUPPORT_EXCEPTIONS[rel]
        for pos, inc, spelled in our_includes(text):
            where = f"{rel}:{line_of(text, pos)}"
            if ".." in inc.split("/"):
                violations.append(f'{where}: #include {spelled}: a path up and out of the folder; '
                                  f'name the folder from the include root')
                continue
            if "/" not in inc:
                continue
            target = include_folder(inc)
            # Rule 1.
            if not known_folder(target):
                violations.append(f'{where}: #include {spelled}: folder "{target}" is not in the layer table')
            elif allowed is None:
                violations.append(f'{where}: #include {spelled}: folder "{folder}" is not in the layer table')
            elif not any(fnmatch.fnmatchcase(target, a) for a in allowed):
                if not pending_edge(rel, inc):
                    violations.append(f'{where}: #include {spelled}: {folder} may include only '
                                      f'{", ".join(allowed)}')
            if target == "support" and "tests/support/" + inc[len("support/"):] in SUPPORT_EXCEPTIONS \
                    and folder in ("tests/platform", "tests/labels", "tests/common"):
                violations.append(f'{where}: #include {spelled}: serves only the upper test areas')
            # Rule 2.
            header = "src/" + inc
            if is_logic(rel) and header in window_headers:
                listed = [i for i, (f, p) in enumerate(WINDOW_INCLUDE_ALLOWLIST)
                          if f == rel and fnmatch.fnmatchcase(inc, p)]
                used_pending.update(("window", i) for i in listed)
                if not listed:
                    violations.append(f'{where}: #include {spelled}: a logic file includes a window header '
                                      f'(pass the inputs as parameters)')

        # Rule 4.
        defined_here = definitions.get(os.path.dirname(rel) if rel.startswith("tests/") else folder, set())
        for m in EXTERN_RE.finditer(text):
            name = m.group(2)
            if name not in defined_here:
                violations.append(f"{rel}:{line_of(text, m.start())}: extern {name}: a global of another "
                                  f"folder; include the header of the folder that owns it")

        # Rule 5.
        if rel.startswith("src/"):
            raw = []
            for m in CONNECT_RE.finditer(text):
                args, _end = arguments(text, m.end())
                call = " ".join(("connect(" + ", ".join(args) + ")").split())
                if len(args) < 3 or any(GUARDED_RE.search(a) for a in args):
                    continue
                handler = [a for a in args if not a.startswith("Qt::")][-1]
                if QT_SLOT_RE.fullmatch(handler):
                    continue
                listed = [i for i, (f, p, _why) in enumerate(RAW_CONNECT_ALLOWLIST)
                          if f == rel and fnmatch.fnmatchcase(call, p)]
                used_pending.update(("raw", i) for i in listed)
                if not listed:
                    raw.append(f"{rel}:{line_of(text, m.start())}: {call[:140]}: a handler connected "
                               f"without platform::guarded")
            if rel in PENDING_GUARDED_CONNECTS:
                if raw:
                    used_pending.add(("guarded", rel))
            else:
                violations += raw

        # QSettings escapes and reorders; settings go through the INI class.
        if not rel.startswith("src/platform/"):
            for m in re.finditer(r"\bQSettings\b", text):
                violations.append(f"{rel}:{line_of(text, m.start())}: QSettings: settings go through "
                                  f"the INI class (platform/IniFile.h) and the key tables")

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
                found = [(role, why) for i, role in roles.items()
                         for why in [literal_role(text, args[i], role)] if why]
                if found:
                    what = " and ".join(f"{why} {role}" for role, why in found)
                    violations.append(f"{rel}:{line_of(text, m.start())}: {name}({', '.join(args)}): "
                                      f"{what} outside the key tables")
                break

    for i, (f, pattern) in enumerate(PENDING_INCLUDE_EDGES):
        if ("edge", i) not in used_pending:
            violations.append(f'{f}: PENDING_INCLUDE_EDGES lists "{pattern}" but it is not included; '
                              f'remove it from the list')
    for i, (f, pattern) in enumerate(WINDOW_INCLUDE_ALLOWLIST):
        if ("window", i) not in used_pending:
            violations.append(f'{f}: WINDOW_INCLUDE_ALLOWLIST lists "{pattern}" but it is not a window '
                              f'header included by a logic file; remove it from the list')
    for i, (f, pattern, _why) in enumerate(RAW_CONNECT_ALLOWLIST):
        if ("raw", i) not in used_pending:
            violations.append(f'{f}: RAW_CONNECT_ALLOWLIST lists "{pattern}" but no raw connect matches; '
                              f'remove it from the list')
    for f in PENDING_GUARDED_CONNECTS:
        if ("guarded", f) not in used_pending:
            violations.append(f"{f}: listed in PENDING_GUARDED_CONNECTS but connects every handler "
                              f"through guarded(); remove it from the list")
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
