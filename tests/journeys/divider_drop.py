"""Dragging the editors' dividers: each divider dropped on each editor and on
the other divider. The program lives through every drop, the dividers move
where they were dropped, and the upper editors' share is saved on close."""

import journey


def ratio_saved(j):
    for section in j.read_ini().values():
        if "dRatioTopEditor" in section:
            return section["dRatioTopEditor"]
    return None


def main(j):
    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()

    def grip(divider):
        # The editors cover the dividers' ends: each is taken where it shows,
        # the vertical one between the upper editors, the horizontal one
        # under the original editor.
        dx, dy, dw, dh = j.widget(divider)["rect"]
        ox, oy, ow, oh = j.widget("rtbOriginal")["rect"]
        if divider == "lblDividerV":
            return dx + dw // 2, oy + oh // 2
        return ox + ow // 2, dy + dh // 2

    def drop(divider, target, fx, fy):
        t = j.widget(target)
        x, y, w, h = t["rect"]
        end = (x + int(w * fx), y + int(h * fy))
        j.drag(grip(divider), end)
        j.assert_alive("after dropping %s on %s" % (divider, target))
        return end

    # The vertical divider onto each editor: it follows the pointer.
    for target, fx in (("rtbOriginal", 0.5), ("rtbModified", 0.5)):
        end = drop("lblDividerV", target, fx, 0.5)
        left = j.widget("lblDividerV")["rect"][0]
        assert abs(left - end[0]) < 40, "vertical divider at x=%d, dropped at x=%d" % (left, end[0])
    # The horizontal divider onto each editor, and the two onto each other.
    for target, fy in (("rtbOriginal", 0.5), ("rtbModified", 0.8)):
        end = drop("lblDividerH", target, 0.5, fy)
        top = j.widget("lblDividerH")["rect"][1]
        assert abs(top - end[1]) < 40, "horizontal divider at y=%d, dropped at y=%d" % (top, end[1])
    drop("lblDividerV", "lblDividerH", 0.3, 0.5)
    drop("lblDividerH", "lblDividerV", 0.5, 0.6)
    moved_to = j.widget("lblDividerH")["rect"][1]

    j.activate()
    j.close_with_wm_key()
    saved = ratio_saved(j)
    assert saved is not None, "no dRatioTopEditor saved"
    assert abs(float(saved) - 0.35) > 0.02, "the upper share was not saved: %s (divider at y=%d)" % (saved, moved_to)


journey.run(main)
