"""MVO's selected difference with its line detail shown (a double click on
its row) while the grid has the focus: the row stays silver with black text
and the changed words red, not a black bar with red or blue words."""

import journey
import mvo_screen

SILVER = (192, 192, 192)


def main(j):
    master = j.write_file("a.txt", "alpha one\nbravo two three\ncharlie\n")
    source = j.write_file("b.txt", "alpha one\nbravo TWO three\ncharlie\n")
    j.start(args=["/M", master, "/S", source])
    j.wait_widget("msfgMaster")
    j.activate("frmMainMDI")
    rect = j.widget("msfgMaster")["rect"]
    rows = journey.wait_until(
        lambda: mvo_screen.picture(j).rows_with_run(rect, lambda p: p == SILVER, 100),
        "a silver row marking the selected difference")
    clicked = rows[len(rows) // 2]
    j.click(rect[0] + 150, clicked, double=True)
    j.wait_widget("rtbMaster")

    def detail_box():
        box = j.widget("rtbMaster")
        return box, list(mvo_screen.picture(j).pixels(box["rect"]))

    def painted(seen):
        pixels = seen[1]
        return pixels and sum(1 for p in pixels if p == SILVER) * 2 > len(pixels)

    box, pixels = journey.settle(detail_box, painted)
    assert pixels, "the detail box %r is not on the screen" % box["rect"]
    black = sum(1 for p in pixels if p == (0, 0, 0))
    silver = sum(1 for p in pixels if p == SILVER)
    red = sum(1 for p in pixels if p[0] > 170 and p[1] < 100 and p[2] < 100)
    assert black * 4 < len(pixels), "the current row is a black bar (%d of %d pixels black)" % (black, len(pixels))
    assert silver * 2 > len(pixels), "the current row is not silver (%d of %d pixels)" % (silver, len(pixels))
    assert red, "the changed word is not red on the current row"
    # The detail stands over the row double-clicked, inside the grid.
    x, y, w, h = box["rect"]
    assert y <= clicked < y + h and rect[1] <= y and y + h <= rect[1] + rect[3], \
        "the detail box %r is not over the row clicked at y %d of the grid %r" % (box["rect"], clicked, rect)


journey.run(main)
