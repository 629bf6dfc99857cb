"""MVO started on two 1,200-line files that differ at line 600 only: the
first difference is scrolled into view with one line above it, its rows
silver and its changed word red in the line detail over it, and the status
bar names it; side by side for `mvo a b` and in the merged grid for /F 1."""

import journey
import mvo_screen

SILVER = (192, 192, 192)


def view_problems(j, grid_name, detail_name):
    grid = j.widget(grid_name)
    x, y, w, h = grid["rect"]
    top = mvo_screen.rows_top(j, grid)
    boxes = j.widgets(detail_name)
    if not boxes:
        return ["no line detail (%s) is shown" % detail_name]
    box = boxes[0]
    bx, by, bw, bh = box["rect"]
    problems = []
    if not (y <= by and by + bh <= y + h):
        problems.append("the line detail %r lies outside the grid %r" % (box["rect"], grid["rect"]))
        return problems
    picture = mvo_screen.picture(j)
    red = sum(1 for p in picture.pixels(box["rect"]) if p[0] > 170 and p[1] < 100 and p[2] < 100)
    if not red:
        problems.append("the line detail marks no changed word")
    silver = picture.rows_with_run((x, top, w, y + h - top), lambda p: p == SILVER, 60)
    if not silver:
        problems.append("no silver row of the selected difference in the grid")
    # One row of context: the difference starts one row below the header.
    row = bh / 1.15
    if not (0.5 * row <= by - top <= 1.6 * row):
        problems.append("the difference starts %d px below the grid's header, not one row (%d px)" % (by - top, row))
    number = j.widget("sbStatusDifference").get("text")
    if number != "1":
        problems.append("the status bar names difference %r" % number)
    return problems


def main(j):
    master = "".join("line %d\n" % i for i in range(1, 1201))
    source = master.replace("line 600\n", "line 600 changed\n")
    a = j.write_file("m1200.txt", master)
    b = j.write_file("s1200.txt", source)
    problems = []
    for args, grid, detail in (([a, b], "msfgMaster", "rtbMaster"),
                               (["/M", a, "/S", b, "/F", "1"], "msfgAllInOne", "rtbAllInOne")):
        j.start(args=args)
        j.wait_widget(grid)
        found = journey.settle(lambda: view_problems(j, grid, detail), lambda seen: not seen, timeout=8)
        problems += ["%s: %s" % (" ".join(args[-2:]), p) for p in found]
        mvo_screen.main_keys(j, "alt+f", "x")
        journey.wait_until(lambda: not j.alive(), "File > Exit to end the program", timeout=15)
    assert not problems, "; ".join(problems)


journey.run(main)
