"""Two compare-files windows tiled side by side on a small screen (Window >
Tile Vertical, about 530 pixels each): the load buttons, file boxes and
Reload buttons do not overlap and the filter buttons' labels are not cut."""

import journey


def overlap(a, b):
    ax, ay, aw, ah = a["rect"]
    bx, by, bw, bh = b["rect"]
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def check_window(j, window):
    # What shows is what lies inside the window's frame.
    x, y, w, h = journey.frame_of(window)["rect"]
    row = {}
    for name in ("cmdBrowseOriginal", "cbSelectOriginal", "cmdReLoadOriginal", "cmdLaunchOriginal",
                 "cmdBrowseModified", "cbSelectModified", "cmdReLoadModified", "cmdLaunchModified"):
        found = j.inside(window, name)
        assert found, "%s is not on show in a window %d wide" % (name, w)
        row[name] = found[0]
    names = list(row)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            assert not overlap(row[a], row[b]), "%s %r overlaps %s %r in a window %d wide" % (
                a, row[a]["rect"], b, row[b]["rect"], w)
        assert row[a]["rect"][2] > 8, "%s is %d pixels wide" % (a, row[a]["rect"][2])
        right = row[a]["rect"][0] + row[a]["rect"][2]
        assert right <= x + w, "%s ends at %d, outside the window's frame (%d..%d)" % (a, right, x, x + w)
    for button in j.inside(window, cls="QRadioButton"):
        frame = [f for f in j.inside(window, "frameFilterButtons")]
        if not frame or button not in j.inside(frame[0], cls="QRadioButton"):
            continue
        assert button["rect"][2] >= button["hint"][0], "the filter button %r is cut: %d of %d pixels" % (
            button["text"], button["rect"][2], button["hint"][0])


def main(j):
    j.open_display(width=1064, height=800)
    j.write_ini("[Main]\nnumCFForms=2\n")
    j.start()
    journey.wait_until(lambda: len(j.widgets("frmCompareFiles")) == 2, "two compare-files windows")
    j.activate()
    j.key("alt+w")
    j.wait_widget("mnuWindow")
    j.key("t")

    def tiled():
        windows = j.widgets("frmCompareFiles")
        return len(windows) == 2 and windows[0]["rect"][0] != windows[1]["rect"][0] and windows

    windows = journey.wait_until(tiled, "the windows to tile")
    for window in windows:
        check_window(j, window)
    # Side by side: neither window covers the other.
    first, second = (journey.frame_of(w) for w in windows)
    assert not overlap(first, second), "the tiled windows overlap: %r and %r" % (first["rect"], second["rect"])
    j.assert_alive()


journey.run(main)
