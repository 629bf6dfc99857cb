#!/usr/bin/env python3
"""MVO's windows as a person meets them, on a real screen: the real
build/bin/mvo on a private Xvfb screen with the openbox window manager,
driven with the keys a person presses (xdotool), judged by what the screen
shows (xwd pictures). Skipped, with the reason, where the desktop tools are
missing.

    mvo_journeys.py <path of mvo> [journey ...]
"""

import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mvo_desktop  # noqa: E402

SKIP = 77
MAIN = "^Morvello From Brevant"
CHILDREN = ("frmCompareDirSettings", "frmCompareFilesSettings", "frmFindTextInFilesSettings")


def client_part(picture):
    """Rows below the menu bar and toolbar: where the child windows live."""
    return picture.height // 6, picture.height - 4


def open_child(desktop, main, key):
    """File menu's key for a child; its options dialog is dismissed."""
    desktop.keys(main, key, pause=1.5)
    active = desktop.active_window()
    if active and active != main:
        desktop.keys(active, "Escape", pause=1.0)


def white_run(picture):
    top, bottom = client_part(picture)
    return picture.longest_run(lambda p: p == (255, 255, 255), top, bottom)


def journey_child_windows_fill_the_main_window(mvo):
    """Item 1: on a clean profile, Exit without a child saves no stub place;
    the children then open maximised like one MDI area, whole, and Cascade
    leaves each a usable size. Every step is judged, so one run names every
    fault."""
    problems = []

    def check(condition, message):
        if not condition:
            problems.append(message)

    desktop = mvo_desktop.Desktop()
    try:
        program = desktop.start(mvo)
        main = desktop.wait_window(MAIN)
        time.sleep(1.5)
        empty = desktop.picture(main)
        background = empty.most_common(*client_part(empty))
        desktop.keys(main, "alt+f", "x")
        assert desktop.wait_exit(program) is not None, "File > Exit did not end the program"
        sections = mvo_desktop.ini_sections(desktop.settings_text())
        for name in CHILDREN:
            place = sections.get(name)
            check(not place or (place.get("Width") == "6500" and place.get("Height") == "6500"),
                  "a window never shown saved a place: [%s] %s" % (name, place))

        # The next start shows Compare Files whole, not as a stub.
        desktop.start(mvo)
        main = desktop.wait_window(MAIN)
        time.sleep(1.0)
        open_child(desktop, main, "ctrl+f")
        shot = desktop.picture(main)
        share = shot.fraction(background, *client_part(shot))
        check(share < 0.3, "after Exit, Compare Files shows as a stub (%.0f%% empty area)" % (share * 100))
    finally:
        desktop.close()

    # A clean profile again: the children one after the other, then Cascade.
    desktop = mvo_desktop.Desktop()
    try:
        desktop.start(mvo)
        main = desktop.wait_window(MAIN)
        time.sleep(1.5)
        width = desktop.geometry(main)[2]
        open_child(desktop, main, "ctrl+f")
        shot = desktop.picture(main)
        share = shot.fraction(background, *client_part(shot))
        check(share < 0.3, "Compare Files does not fill the main window (%.0f%% empty area)" % (share * 100))

        open_child(desktop, main, "ctrl+i")
        shot = desktop.picture(main)
        share = shot.fraction(background, *client_part(shot))
        check(share < 0.3, "Find Text does not fill the main window (%.0f%% empty area)" % (share * 100))
        check(white_run(shot) > width * 0.6,
              "Find Text is drawn as a small panel (its grid %d of %d px)" % (white_run(shot), width))

        open_child(desktop, main, "ctrl+d")
        shot = desktop.picture(main)
        check(white_run(shot) > width * 0.6,
              "Compare Directories draws its content in a small box (its grid %d of %d px)" % (white_run(shot), width))

        desktop.keys(main, "alt+w", "c", pause=1.5)
        shot = desktop.picture(main)
        share = shot.fraction(background, *client_part(shot))
        check(share < 0.6, "Cascade leaves bare title bars (%.0f%% empty area)" % (share * 100))
        check(white_run(shot) > width * 0.4, "Cascade leaves no window of usable size")
    finally:
        desktop.close()
    assert not problems, "; ".join(problems)


def journey_current_difference_row_is_readable(mvo):
    """Item 2: the selected difference's row, its line detail shown (a double
    click) with the grid in focus, is silver with the change colours, not a
    black bar."""
    desktop = mvo_desktop.Desktop()
    try:
        master = desktop.write("a.txt", b"alpha one\nbravo two three\ncharlie\n")
        source = desktop.write("b.txt", b"alpha one\nbravo TWO three\ncharlie\n")
        desktop.start(mvo, "/M", master, "/S", source)
        main = desktop.wait_window(MAIN)
        time.sleep(3.0)
        desktop.xdo("windowactivate", "--sync", main)
        time.sleep(1.0)
        silver = lambda p: p == (192, 192, 192)
        rows = desktop.picture(main).rows_with_run(silver, 120)
        assert rows, "no silver row marks the selected difference"
        desktop.xdo("mousemove", "--window", main, "150", str(rows[len(rows) // 2]))
        desktop.xdo("click", "--repeat", "2", "1")
        time.sleep(1.5)
        shot = desktop.picture(main)
        black = shot.rows_with_run(lambda p: p == (0, 0, 0), 120)
        assert not black, "the current row is a black bar (rows %s)" % black[:5]
        rows = shot.rows_with_run(silver, 120)
        assert rows, "the current row with its detail is not silver"
        red = [p for y in range(rows[0], rows[-1] + 1) for p in shot.row(y)
               if p[0] > 170 and p[1] < 100 and p[2] < 100]
        assert red, "the changed words are not red on the current row"
    finally:
        desktop.close()


def journey_dialogs_and_labels_are_readable(mvo):
    """Item 6, as far as the screen shows it: the compare-directories Report
    Options dialog is wide enough for its title and a path; the mini-diff
    tool's "Master" label stands whole."""
    desktop = mvo_desktop.Desktop()
    try:
        desktop.start(mvo)
        main = desktop.wait_window(MAIN)
        time.sleep(1.0)
        open_child(desktop, main, "ctrl+d")
        desktop.keys(main, "alt+r", "o", pause=1.5)
        dialog = desktop.wait_window("Compare Directories' Report Options")
        width = desktop.geometry(dialog)[2]
        assert width >= 460, "the Report Options dialog is %d px wide" % width
        desktop.keys(dialog, "Escape")

        master = desktop.write("a.txt", b"one\ntwo\n")
        source = desktop.write("b.txt", b"one\nthree\n")
        desktop.start(mvo, "/M", master, "/S", source)
        main = desktop.wait_window(MAIN, exclude=(main,))
        time.sleep(3.0)
        desktop.keys(main, "ctrl+m", pause=2.0)
        tool = desktop.active_window()
        shot = desktop.picture(tool)
        yellow = shot.rows_with_run(lambda p: p == (255, 255, 192), 60)
        bands = []
        for y in yellow:
            if bands and y == bands[-1][1] + 1:
                bands[-1][1] = y
            else:
                bands.append([y, y])
        tallest = max((b - a + 1 for a, b in bands), default=0)
        assert tallest >= 14, "the Master label is cut to %d px" % tallest
    finally:
        desktop.close()


JOURNEYS = {
    "child_windows": journey_child_windows_fill_the_main_window,
    "current_row": journey_current_difference_row_is_readable,
    "dialogs_and_labels": journey_dialogs_and_labels_are_readable,
}


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    missing = mvo_desktop.missing_tools()
    if missing:
        print("SKIP: the desktop tools %s are not installed" % ", ".join(missing))
        return SKIP
    mvo = os.path.abspath(argv[1])
    chosen = argv[2:] or list(JOURNEYS)
    failed = 0
    for name in chosen:
        try:
            JOURNEYS[name](mvo)
            print("PASS", name)
        except Exception as error:  # a journey that fails for any reason
            failed += 1
            print("FAIL", name, "-", error)
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
