"""MVO's alignment adjustments undone with Ctrl+Z leave both views as they
were: two aligns through the Adjust Alignment dialog and two Ctrl+Z give
the line grids and the merged grid the row colours they had before (no
unchanged row silver like the selected difference, none red in the merged
grid); and the line detail of an unchanged row, opened with a double
click, is not silver like the selected difference."""

import journey
import mvo_screen

SILVER = (192, 192, 192)


def views(j):
    side = (mvo_screen.row_colours(j, "msfgMaster"), mvo_screen.row_colours(j, "msfgSource"))
    j.click_widget(j.widget("cmdCompareFilesViewFormat"))
    j.wait_widget("msfgAllInOne")
    merged = journey.settle(lambda: mvo_screen.row_colours(j, "msfgAllInOne"), lambda r: len(r) > 2, timeout=3)
    j.click_widget(j.widget("cmdCompareFilesViewFormat"))
    journey.wait_until(lambda: not j.widgets("msfgAllInOne"), "the side-by-side view")
    return side, merged


def main(j):
    lines = "".join("line %d\n" % i for i in range(1, 21))
    a = j.write_file("m.txt", lines)
    b = j.write_file("s.txt", lines.replace("line 10\n", "line 10 changed\n").replace("line 15\n", ""))
    j.start(args=[a, b])
    detail = j.wait_widget("rtbMaster")
    row_height = round(detail["rect"][3] / 1.15)
    j.activate("frmMainMDI")
    before = views(j)
    assert SILVER in before[0][0], "no silver row of the selected difference before the adjustments"
    mvo_screen.align(j, "3", "5")
    mvo_screen.align(j, "12", "16")
    for _ in range(2):
        mvo_screen.main_keys(j, "ctrl+z")
    after = journey.settle(lambda: views(j), lambda v: v == before, timeout=3)
    problems = []
    if after[0] != before[0]:
        problems.append("the line grids' row colours after the undos %r differ from before %r" % (after[0], before[0]))
    if after[1] != before[1]:
        problems.append("the merged grid's row colours after the undos %r differ from before %r" % (after[1], before[1]))

    # A double click on an unchanged row (line 3) shows its detail on the
    # row's own white.
    grid = j.widget("msfgMaster")
    top = mvo_screen.rows_top(j, grid)
    x, y, w, h = grid["rect"]
    j.click(x + w // 2, top + 2 * row_height + row_height // 2, double=True)
    journey.wait_until(lambda: j.widget("rtbMaster").get("text") == "line 3", "the detail of line 3")
    pixels = list(mvo_screen.picture(j).pixels(j.widget("rtbMaster")["rect"]))
    silver = sum(1 for p in pixels if p == SILVER)
    if silver * 2 > len(pixels):
        problems.append("the detail of an unchanged row is silver like the selected difference")
    assert not problems, "; ".join(problems)


journey.run(main)
