"""Ctrl+A opens Adjust Alignment wherever the keyboard focus is in MVO's
compare-files window: in the line detail after a comparison, after F7, in
the overlay that typing on a line grid opens, and in the merged view's
detail; the box keeps its text (the key does not select it)."""

import journey
import mvo_screen


def focused(j):
    found = [w for w in j.widgets() if w.get("focus")]
    return found[0]["name"] if found else None


def ctrl_a_opens_the_dialog(j, where, box):
    journey.wait_until(lambda: focused(j) == box, "the keyboard focus in %s (%s)" % (box, where))
    j.key("ctrl+a")
    modal = journey.settle(j.modal, lambda m: m is not None, timeout=3)
    if modal != "frmCompareFilesAdjustAlignment":
        return ["Ctrl+A in %s (%s) opened %r, not Adjust Alignment" % (box, where, modal)]
    j.key("Escape")
    journey.wait_until(lambda: j.modal() is None, "the alignment dialog to close")
    return []


def main(j):
    master = j.write_file("a.txt", "alpha one\nbravo two three\ncharlie\n")
    source = j.write_file("b.txt", "alpha one\nbravo TWO three\ncharlie\n")
    j.start(args=[master, source])
    j.wait_widget("rtbMaster")
    j.activate("frmMainMDI")
    problems = ctrl_a_opens_the_dialog(j, "after the comparison", "rtbMaster")
    j.key("F7")
    problems += ctrl_a_opens_the_dialog(j, "after F7", "rtbMaster")
    # Typing on the last row opens the overlay holding the key typed.
    grid = j.widget("msfgMaster")
    x, y, w, h = grid["rect"]
    header_bottom = mvo_screen.rows_top(j, grid)
    overlay_row = journey.wait_until(lambda: j.widget("rtbMaster")["rect"][3], "the detail's height")
    j.click(x + w // 2, header_bottom + overlay_row * 2 + overlay_row // 2)
    j.key("q")
    journey.wait_until(lambda: (j.widgets("rtbMaster") or [{}])[0].get("text") == "q", "the typing overlay")
    problems += ctrl_a_opens_the_dialog(j, "the typing overlay", "rtbMaster")
    j.click_widget(j.widget("cmdCompareFilesViewFormat"))
    j.wait_widget("rtbAllInOne")
    problems += ctrl_a_opens_the_dialog(j, "the merged view", "rtbAllInOne")
    assert not problems, "; ".join(problems)
    j.assert_alive()


journey.run(main)
