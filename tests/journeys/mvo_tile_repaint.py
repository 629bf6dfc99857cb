"""MVO's compare-files grids are painted after Window > Tile: with the
compare-files, find-text and compare-directories windows open and one of
the others maximised and active, Tile Vertical and Tile Horizontal each
leave the compare-files grids showing their header, their lines and the
selected difference's silver row, not a blank area."""

import journey
import mvo_screen

SILVER = (192, 192, 192)


def painted(j):
    """What is missing from the painted master grid (empty when all is there)."""
    grid = j.widget("msfgMaster")
    x, y, w, h = grid["rect"]
    top = mvo_screen.rows_top(j, grid)
    picture = mvo_screen.picture(j)
    missing = []
    if not any(max(p) < 100 for p in picture.pixels((x, y, w, top - y))):
        missing.append("its header text")
    if not picture.rows_with_run((x, top, w, y + h - top), lambda p: p == SILVER, w // 3):
        missing.append("the selected difference's silver row")
    if sum(1 for p in picture.pixels((x, top, w, y + h - top)) if max(p) < 100) < 20:
        missing.append("its lines' text")
    return missing


def main(j):
    problems = []
    for key, command in (("v", "Tile Vertical"), ("h", "Tile Horizontal")):
        # A fresh start each time: the other two children maximised in
        # front, the last one active.
        mvo_screen.start_on_small_pair(j)
        mvo_screen.open_child(j, "ctrl+i", "frmFindTextInFiles")
        mvo_screen.open_child(j, "ctrl+d", "frmCompareDir")
        mvo_screen.main_keys(j, "alt+w", "t" if key == "v" else "h")
        area = mvo_screen.mdi_area(j)
        journey.wait_until(lambda: journey.frame_of(j.widget("frmCompareFiles"))["rect"][2] * 1.5 < area[2]
                           or journey.frame_of(j.widget("frmCompareFiles"))["rect"][3] * 1.5 < area[3],
                           "%s to share the area out" % command)
        missing = journey.settle(lambda: painted(j), lambda m: not m)
        if missing:
            problems.append("after %s the compare-files grid lacks %s" % (command, ", ".join(missing)))
        mvo_screen.main_keys(j, "alt+f", "x")
        journey.wait_until(lambda: not j.alive(), "File > Exit to end the program", timeout=15)
    assert not problems, "; ".join(problems)


journey.run(main)
