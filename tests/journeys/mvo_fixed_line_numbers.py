"""MVO's line numbers stay put when a line grid scrolls sideways: on a
1,200-line pair, Ctrl+End in the master grid (which scrolls to the last
column) and the horizontal scrollbar's right arrow leave the number column
exactly as it shows with the grid scrolled fully left (Home), numbers and
all; the source grid's scrollbar the same."""

import journey
import mvo_screen


def strip(j, grid, dx=2):
    """The pixels of a strip 20 px wide dx px into the grid (at its left
    edge, where its line numbers are), from under its header to above its
    horizontal scrollbar."""
    x, y, w, h = grid["rect"]
    top = mvo_screen.rows_top(j, grid)
    bars = [c for c in j.inside(grid, cls="QScrollBar") if c["rect"][2] > c["rect"][3]]
    bottom = min(c["rect"][1] for c in bars) if bars else y + h
    return list(mvo_screen.picture(j).pixels((x + dx, top, 20, bottom - top)))


def dark(pixels):
    return sum(1 for p in pixels if max(p) < 100)


def right_arrow(j, grid):
    bar = [c for c in j.inside(grid, cls="QScrollBar") if c["rect"][2] > c["rect"][3]]
    assert bar, "the grid %s has no horizontal scrollbar" % grid["name"]
    x, y, w, h = bar[0]["rect"]
    return x + w - h // 2 - 1, y + h // 2


def main(j):
    master = "".join("line %d\n" % i for i in range(1, 1202))
    a = j.write_file("m.txt", master)
    b = j.write_file("s.txt", master.replace("line 600\n", "line 600 changed\n"))
    j.start(args=[a, b])
    grid = j.wait_widget("msfgMaster")
    j.activate("frmMainMDI")
    x, y, w, h = grid["rect"]
    j.click(x + w // 2, y + h // 2)
    j.key("ctrl+End")
    journey.settle(lambda: j.widget("msfgMaster"), lambda g: False, timeout=0.5)
    after_end = strip(j, j.widget("msfgMaster"))
    j.key("Home")
    left = journey.settle(lambda: strip(j, j.widget("msfgMaster")), lambda s: s != after_end, timeout=2)
    assert dark(left) > 20, "the master grid shows no line numbers at its left edge"
    problems = []
    if after_end != left:
        problems.append("Ctrl+End moved or cut the master grid's line numbers")
    for name in ("msfgMaster", "msfgSource"):
        g = j.widget(name)
        before = strip(j, g)
        text_before = strip(j, g, dx=70)
        for _ in range(6):
            j.click(*right_arrow(j, g))
        # The text moved: the grid did scroll sideways.
        journey.wait_until(lambda: strip(j, j.widget(name), dx=70) != text_before,
                           "the right arrow to scroll %s sideways" % name)
        scrolled = strip(j, j.widget(name))
        if scrolled != before:
            problems.append("the right arrow of %s's scrollbar moved or hid its line numbers" % name)
    assert not problems, "; ".join(problems)


journey.run(main)
