#!/usr/bin/env python3
"""Fails when an include points up or sideways across the layers:
app -> windows -> documents -> components -> platform, and when a UI-free
library includes a widget header. Run with the source folder as argument."""
import os
import re
import sys

ROOT = sys.argv[1]
QT_WIDGETS = sys.argv[2] if len(sys.argv) > 2 else "/usr/include/x86_64-linux-gnu/qt6/QtWidgets"

# Folder prefix -> the folder prefixes its files may include (its own
# folder always). The longest matching prefix decides.
PLATFORM_CORE = ["platform/core/", "platform/com/", "platform/rtf/", "platform/storage/"]
PLATFORM = PLATFORM_CORE + ["platform/ui/", "platform/office/", "platform/qrmpdf/", "platform/pdfrtf/"]
PROGRAM_COMMON = ["kestrane/common/"]
# MVO may use the platform and the components' interfaces, never kestrane/.
MVO_COMPONENTS = ["matchloom/control/", "fieldsmith/", "converters/"]
MVO_LOWER = ["mvo/common/", "mvo/widgets/", "mvo/mainwindow/"]
RULES = {
    "platform/core/": PLATFORM_CORE,
    "platform/com/": PLATFORM_CORE,
    "platform/rtf/": PLATFORM_CORE,
    "platform/storage/": PLATFORM_CORE,
    "platform/ui/": PLATFORM_CORE + ["platform/ui/"],
    "platform/office/": PLATFORM_CORE + ["platform/office/"],
    "platform/": PLATFORM,
    # The delimited-text library writes through the safe save (plain C++).
    "fieldsmith/": ["platform/core/"],
    "matchloom/diff/": [],
    "matchloom/reports/": PLATFORM_CORE + ["matchloom/diff/", "matchloom/control/", "matchloom/reports/"],
    "matchloom/control/": PLATFORM_CORE + ["matchloom/diff/", "matchloom/control/", "matchloom/reports/"],
    "matchloom/ui/": PLATFORM + ["matchloom/control/", "matchloom/ui/"],
    "matchloom/plugin/": PLATFORM + ["matchloom/control/", "matchloom/ui/"],
    "converters/": PLATFORM + ["fieldsmith/"],
    "tablion/": PLATFORM_CORE,
    "seekloom/": PLATFORM + ["fieldsmith/"],
    "kestranecontext/": PLATFORM,
    "kestrane/common/": PLATFORM_CORE,
    "kestrane/documents/": PLATFORM + PROGRAM_COMMON + ["matchloom/control/", "fieldsmith/", "matchloom/diff/"],
    "kestrane/widgets/": PLATFORM + PROGRAM_COMMON,
    "kestrane/mainwindow/": PLATFORM + PROGRAM_COMMON + ["kestrane/widgets/"],
    "kestrane/comparefiles/": PLATFORM + PROGRAM_COMMON
    + ["kestrane/widgets/", "kestrane/mainwindow/", "kestrane/documents/", "matchloom/control/"],
    "kestrane/foldertools/": PLATFORM + PROGRAM_COMMON
    + ["kestrane/widgets/", "kestrane/mainwindow/", "kestrane/documents/", "kestrane/comparefiles/",
       "matchloom/control/", "seekloom/"],
    "kestrane/app/": PLATFORM + PROGRAM_COMMON
    + ["kestrane/widgets/", "kestrane/mainwindow/", "kestrane/documents/", "kestrane/comparefiles/",
       "matchloom/control/", "kestrane/foldertools/"],
    "mvo/common/": PLATFORM_CORE,
    "mvo/widgets/": PLATFORM + ["mvo/common/"],
    "mvo/mainwindow/": PLATFORM + ["mvo/common/", "mvo/widgets/"],
    # Windows and the program: everything of MVO below them.
    "mvo/": PLATFORM + MVO_COMPONENTS + MVO_LOWER,
    "mvo/foldertools/": PLATFORM + MVO_COMPONENTS + MVO_LOWER + ["seekloom/"],
    "mvo/app/": PLATFORM + MVO_COMPONENTS + MVO_LOWER + ["mvo/"],
}
# Libraries that must stay free of widgets.
UI_FREE = ["platform/core/", "platform/com/", "platform/rtf/", "platform/storage/", "platform/office/",
           "matchloom/diff/", "matchloom/control/", "matchloom/reports/", "fieldsmith/", "tablion/",
           "kestrane/common/", "kestrane/documents/", "mvo/common/"]
SCANNED = ["platform", "fieldsmith", "matchloom", "converters", "tablion", "seekloom", "kestranecontext", "kestrane", "mvo"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
widget_headers = set(os.listdir(QT_WIDGETS)) if os.path.isdir(QT_WIDGETS) else set()


def rule_for(rel):
    best = None
    for prefix in RULES:
        if rel.startswith(prefix) and (best is None or len(prefix) > len(best)):
            best = prefix
    return best


def own_folder(rel):
    return rel.rsplit("/", 1)[0] + "/"


problems = []
for top in SCANNED:
    base = os.path.join(ROOT, top)
    if not os.path.isdir(base):
        continue
    for folder, _, names in os.walk(base):
        for name in names:
            if not name.endswith((".h", ".hpp", ".cpp", ".c")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, ROOT)
            prefix = rule_for(rel)
            if prefix is None:
                continue
            allowed = RULES[prefix] + [own_folder(rel), prefix]
            ui_free = any(rel.startswith(p) for p in UI_FREE)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == '"' and "/" in target and target.split("/")[0] in SCANNED:
                        if not any(target.startswith(a) for a in allowed):
                            problems.append(f"{rel}:{number}: includes {target} (not below {prefix})")
                    if ui_free:
                        head = target.split("/")[-1]
                        if target.startswith("QtWidgets/") or (kind == "<" and head in widget_headers):
                            problems.append(f"{rel}:{number}: a UI-free library includes the widget header {target}")

for p in problems:
    print(p)
print(f"{len(problems)} include(s) across the layers")
sys.exit(1 if problems else 0)
