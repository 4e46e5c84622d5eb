#!/usr/bin/env python3
"""Runs the layering check on a small tree with planted faults and their sound
counterparts: every fault must be reported at its line, no counterpart may be.

Usage: test_check_layers.py <path of check_layers.py>
"""

import os
import subprocess
import sys
import tempfile

FILES = {
    "src/platform/IniFile.h": "#pragma once\nclass TIniFile {};\n",
    "src/common/Shoes.cpp": "int Shared = 0;\n",
    "src/app/Markirovka.h": "#pragma once\nclass TMarkirovka;\nextern TMarkirovka* Markirovka;\n",
    "src/app/Markirovka.cpp": '#include "app/Markirovka.h"\nTMarkirovka* Markirovka = nullptr;\n',
    "src/app/Forms.h": "#pragma once\nvoid createForms();\n",
    "src/operator/Own.h": "#pragma once\nextern int OwnCount;\n",
    "src/operator/Own.cpp": '#include "operator/Own.h"\nint OwnCount = 0;\n',
    # Includes.
    "src/orders/Upward.cpp": "#include <app/Markirovka.h>\n",                  # fault
    "src/orders/UpwardQuoted.cpp": '#include "app/Markirovka.h"\n',            # fault
    "src/orders/OutOfRoot.cpp": '#include "../app/Markirovka.h"\n',            # fault
    "src/operator/Sideways.cpp": "#include <orders/OrderList.h>\n",           # fault
    "src/documents/Climbs.cpp": '#include "marketplaces/MarketplacesPart.h"\n',  # fault
    "src/marketplaces/Reaches.cpp": '#include "documents/WithdrawalTab.h"\n#include "edo/UpdForm.h"\n'
                                    '#include "catalogue/core/NkCardForm.h"\n',
    "src/orders/Down.cpp": "#include <operator/Own.h>\n#include <QtCore/QString>\n#include <nlohmann/json.hpp>\n",
    # Globals.
    "src/orders/Hidden.cpp": "extern TMarkirovka* Markirovka;\nextern int Shared;\n",  # faults
    "src/orders/NoGlobal.cpp": 'extern "C" int cfunc(void);\n',
    # Keys.
    "src/orders/Reads.cpp": """
void a(TIniFile& ini, const QString& key)
{
    const QString section = u"Sticker"_s;
    ini.ReadString(section, key, {});
}
void b(TIniFile& ini, const QString& sec, const QString& v)
{
    QString name;
    name = flag ? u"A"_s : u"B"_s;
    ini.WriteString(sec, name, v);
}
static const char* kNames[] = {"One", "Two"};
void c(TIniFile& ini, const QString& sec)
{
    for (const char* each : kNames)
        ini.DeleteKey(sec, QString::fromLatin1(each));
}
void d(TIniFile& ini, const QString& sec, const QString& v)
{
    ini.WriteStrings(sec, {{u"Key"_s, v}});
}
void e(TIniFile& ini)
{
    ini.EraseSection(u"Old"_s);
}
void f()
{
    QSettings settings;
}
""",
    "src/orders/ReadsSound.cpp": """
void a(TIniFile& ini, const QString& section, const QString& key)
{
    ini.ReadString(section, key, {});
    ini.WriteStrings(section, {{AppSettings::nameOf(OrdersSettings::Status), u"1"_s}});
    const QString journal = OrdersSettings::JournalSection(id, gtin);
    ini.EraseSection(journal);
    if (key == u"x"_s)
        return;
}
""",
    # Window headers: a part of the main window derives from one of its small services.
    "src/common/CodeGridHost.h": "#pragma once\nclass TCodeGridHost {\n    QWidget* sgKod = nullptr;\n};\n",
    "src/documents/GridPart.h": '#pragma once\n#include "common/CodeGridHost.h"\n'
                                "class TGridPart : public virtual TCodeGridHost {\n    QWidget* page = nullptr;\n};\n",
    "src/documents/GridLogic.cpp": '#include "common/CodeGridHost.h"\n#include "documents/GridPart.h"\n',
    # Connections.
    "src/operator/Window.h": "#pragma once\nclass TWindow : public QWidget {\n};\n",
    "src/operator/Window.cpp": """#include "operator/Window.h"
TWindow::TWindow()
{
    connect(b, &QPushButton::clicked, this, &TWindow::bClick);
    connect(c, &QPushButton::clicked, this, [this] { cClick(); });
    connect(d, &QPushButton::clicked, this, platform::guarded(this, &TWindow::dClick));
    connect(e, &QPushButton::clicked, this,
            platform::guarded([this] { eClick(); }));
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(t, &Worker::done, this, [this] { doneClick(); }, Qt::QueuedConnection);
    disconnect(b, nullptr, this, nullptr);
}
""",
    # Tests.
    "tests/operator/tst_unit.cpp": '#include "operator/Own.h"\n#include "orders/OrderList.h"\n',
    "tests/operator/tst_window.cpp": '#include "app/Forms.h"\n#include "app/Markirovka.h"\n',
    "tests/common/tst_low.cpp": '#include "support/SessionFixture.h"\n',
    "tests/support/SessionFixture.h": '#pragma once\n#include "app/Forms.h"\n',
}

# (file, line, text the report line holds)
FAULTS = [
    ("src/orders/Upward.cpp", 1, "orders may include only"),
    ("src/orders/UpwardQuoted.cpp", 1, "orders may include only"),
    ("src/orders/OutOfRoot.cpp", 1, "a path up and out of the folder"),
    ("src/operator/Sideways.cpp", 1, "operator may include only"),
    ("src/documents/Climbs.cpp", 1, "documents may include only"),
    ("src/orders/Hidden.cpp", 1, "extern Markirovka"),
    ("src/orders/Hidden.cpp", 2, "extern Shared"),
    ("src/documents/GridLogic.cpp", 2, "a logic file includes a window header"),
    ("src/orders/Reads.cpp", 5, "literal through section"),
    ("src/orders/Reads.cpp", 11, "literal through name"),
    ("src/orders/Reads.cpp", 17, "literal through each"),
    ("src/orders/Reads.cpp", 21, "literal key of a pair"),
    ("src/orders/Reads.cpp", 25, "literal section"),
    ("src/orders/Reads.cpp", 29, "QSettings"),
    ("src/operator/Window.cpp", 4, "without platform::guarded"),
    ("src/operator/Window.cpp", 5, "without platform::guarded"),
    ("src/operator/Window.cpp", 10, "without platform::guarded"),
    ("tests/operator/tst_unit.cpp", 2, "tests/operator may include only"),
    ("tests/common/tst_low.cpp", 1, "serves only the upper test areas"),
]
SOUND = ["src/orders/Down.cpp", "src/marketplaces/Reaches.cpp", "src/orders/NoGlobal.cpp", "src/orders/ReadsSound.cpp",
         "src/operator/Own.h", "src/app/Markirovka.h", "tests/operator/tst_window.cpp"]
SOUND_LINES = [("src/operator/Window.cpp", n) for n in (6, 7, 9, 11)] + [("tests/operator/tst_unit.cpp", 1),
                                                                         ("src/documents/GridLogic.cpp", 1)]


def main():
    checker = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in FILES.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
    report = run.stdout.splitlines()
    failures = []
    if run.returncode != 1:
        failures.append(f"exit code {run.returncode}, expected 1")
    for rel, line, text in FAULTS:
        if not any(r.startswith(f"{rel}:{line}:") and text in r for r in report):
            failures.append(f"not reported: {rel}:{line}: {text}")
    for rel in SOUND:
        failures += [f"reported on sound code: {r}" for r in report if r.startswith(rel + ":")]
    for rel, line in SOUND_LINES:
        failures += [f"reported on sound code: {r}" for r in report if r.startswith(f"{rel}:{line}:")]
    for f in failures:
        print(f)
    if failures:
        print("--- report:\n" + run.stdout + run.stderr)
        return 1
    print(f"{len(FAULTS)} planted faults reported, sound code passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
