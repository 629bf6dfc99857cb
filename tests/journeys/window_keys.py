"""The compare-files window answers the keys every window shares, and its
menus show them: F1 opens the help, Ctrl+D the compare-folders window,
Ctrl+I the find-text window, F5 is shown on "Refresh Difference Viewer"."""

import os
import urllib.parse

import journey

SHOWN = {"mnuCompareFiles": "Ctrl+F", "mnuCompareFolders": "Ctrl+D", "mnuFindTextInFiles": "Ctrl+I",
         "mnuHelpFile": "F1", "mnuRefresh": "F5"}


def items(menus):
    for m in menus:
        yield m
        yield from items(m.get("items", []))


def focus_editor(j):
    j.click_widget(j.widget("rtbOriginal"))


def main(j):
    opener, opened = j.recorder()
    j.start(env={"KESTRANE_OPENER": opener})
    j.wait_widget("frmCompareFiles")
    j.activate()
    focus_editor(j)

    bar = j.widgets(cls="QMenuBar", window="frmMainMDI")[0]
    keys = {i["name"]: i["shortcut"] for i in items(bar["menus"]) if i["name"] in SHOWN}
    assert keys == SHOWN, "keys shown in the compare-files window's menus: %r" % keys

    j.key("F1")
    journey.wait_until(lambda: os.path.exists(opened), "F1 to open the help")
    with open(opened, encoding="utf-8") as f:
        asked = f.read().strip()
    page = urllib.parse.unquote(urllib.parse.urlparse(asked).path) if asked.startswith("file:") else asked
    # The program's folder is KESTRANE_HOME here: the help page lies under it.
    assert os.path.normpath(page) == os.path.join(j.home, "help", "Kestrane.html"), \
        "F1 asked the desktop to open %r, not the program's help page" % asked

    j.key("ctrl+d")
    j.wait_widget("frmCompareDir")
    # Back to the compare-files window: File > Close on the new one.
    j.key("alt+f")
    journey.wait_until(lambda: j.widgets(cls="QMenu"), "the File menu")
    j.key("c")
    journey.wait_until(lambda: not j.widgets("frmCompareDir"), "the compare-folders window to close")
    focus_editor(j)
    j.key("ctrl+i")
    j.wait_widget("frmFindTextInFiles")
    j.assert_alive()


journey.run(main)
