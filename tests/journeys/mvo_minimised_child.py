"""MVO closed with a child minimised that never had a normal place of its
own: Compare Files and Find Text opened, Compare Files brought forward from
the Window menu and minimised, Find Text clicked on the toolbar, File >
Exit. On the next start Compare Files is restored as with nothing stored,
maximised, and the others with it: Find Text stands in front, whole, and
Compare Files, brought forward, is whole too, not a window of Find Text's
place and size hidden underneath it."""

import journey
import mvo_screen


def frame_of_child(j, name):
    return journey.frame_of(j.widget(name))


def pick_from_window_menu(j, text):
    """Window > the item of that text, from the keyboard."""
    mvo_screen.main_keys(j, "alt+w")
    journey.wait_until(lambda: j.widgets(cls="QMenu"), "the Window menu")
    bar = j.widgets(cls="QMenuBar", window="frmMainMDI")[0]
    items = [m for m in bar["menus"] if m["text"] == "&Window"][0]["items"]
    shown = [i["text"] for i in items if i["visible"]]
    for _ in range(shown.index(text)):
        j.key("Down")
    j.key("Return")


def check_whole(j, name, problems, when):
    def seen():
        return frame_of_child(j, name)["rect"], mvo_screen.mdi_area(j)

    rect, area = journey.settle(seen, lambda s: mvo_screen.covers(s[0], s[1], 0.95))
    if not mvo_screen.covers(rect, area, 0.95):
        problems.append("%s: %s shows as %r in an area of %r" % (when, name, rect, area))


def main(j):
    j.start()
    j.wait_widget("frmMainMDI")
    mvo_screen.open_child(j, "ctrl+f", "frmCompareFiles")
    mvo_screen.open_child(j, "ctrl+i", "frmFindTextInFiles")
    pick_from_window_menu(j, "Compare Files")
    journey.wait_until(lambda: mvo_screen.covers(frame_of_child(j, "frmCompareFiles")["rect"], mvo_screen.mdi_area(j),
                                                 0.95), "Compare Files in front, maximised")
    # The minimise button of the maximised child, in the menu bar's corner.
    x, y, w, h = j.wait_widget("QMdi::ControllerWidget")["rect"]
    j.click(x + w // 6, y + h // 2)
    journey.wait_until(lambda: not j.widgets("frmCompareFiles"), "Compare Files to be minimised")
    j.click_widget([b for b in j.widgets(cls="QToolButton", window="frmMainMDI")
                    if b.get("text") == "Find Text In Files"][0])
    mvo_screen.main_keys(j, "alt+f", "x")
    journey.wait_until(lambda: not j.alive(), "File > Exit to end the program", timeout=15)
    place = mvo_screen.settings(j).get("frmCompareFilesSettings", {})
    assert place == {"WindowState": "1"}, "Compare Files was saved as %r, not minimised without a place" % place

    j.start()
    j.wait_widget("frmMainMDI")
    problems = []
    check_whole(j, "frmFindTextInFiles", problems, "the next start")
    pick_from_window_menu(j, "Compare Files")
    check_whole(j, "frmCompareFiles", problems, "Compare Files brought forward")
    assert not problems, "; ".join(problems)


journey.run(main)
