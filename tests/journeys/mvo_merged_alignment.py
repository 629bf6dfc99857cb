"""An alignment applied in MVO's merged view ("All In One") leaves the
merged grid where the adjustment was made: on a 300-line pair differing at
line 150, started with /F 1, Ctrl+A, Apply and Done keep the selected
difference's row (silver, and grey once the merged grid is rebuilt) where
it was on the screen, as the side-by-side
view does, instead of jumping to the last rows."""

import journey
import mvo_screen

DIFFERENCE = ((192, 192, 192), (239, 239, 239))


def difference_top(j):
    grid = j.widget("msfgAllInOne")
    x, y, w, h = grid["rect"]
    top = mvo_screen.rows_top(j, grid)
    rows = mvo_screen.picture(j).rows_with_run((x, top, w, y + h - top), lambda p: p in DIFFERENCE, 200)
    return rows[0] if rows else None


def main(j):
    lines = "".join("line %d\n" % i for i in range(1, 301))
    a = j.write_file("m.txt", lines)
    b = j.write_file("s.txt", lines.replace("line 150\n", "line 150 changed\n"))
    j.start(args=["/M", a, "/S", b, "/F", "1"])
    j.wait_widget("rtbAllInOne")
    j.activate("frmMainMDI")
    before = journey.wait_until(lambda: difference_top(j), "the selected difference's row in the merged grid")
    mvo_screen.align(j, "155", "158")
    after = journey.settle(lambda: difference_top(j), lambda y: y is not None and abs(y - before) <= 3)
    assert after is not None, "after Apply the merged grid no longer shows the difference the adjustment was made at"
    assert abs(after - before) <= 3, "after Apply the difference's row moved from y %d to %d" % (before, after)


journey.run(main)
