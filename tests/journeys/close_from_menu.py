"""File > Close on the compare-files window does what the frame's close
button does: the window goes, frame and all, and the main window keeps its
own menu bar."""

import journey


def menu_texts(j):
    bars = [w for w in j.widgets(cls="QMenuBar", window="frmMainMDI")]
    assert bars, "the main window shows no menu bar"
    return [m["text"].replace("&", "") for m in bars[0]["menus"] if m["visible"]]


def main(j):
    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()
    with_window = menu_texts(j)
    assert "Edit" in with_window, "the compare-files window's menus are not on the bar: %r" % with_window

    j.key("alt+f")
    j.wait_widget("mnuFile")
    j.key("c")
    journey.wait_until(lambda: not j.widgets("frmCompareFiles"), "the compare-files window to close")
    j.assert_alive()
    frames = j.widgets(cls="QMdiSubWindow")
    assert not frames, "an empty frame is left: %r" % [f["rect"] for f in frames]
    after = menu_texts(j)
    assert after and "File" in after and "Edit" not in after, "menu bar after Close: %r" % after

    # The main window's own File menu works from here as a user finds it.
    j.key("ctrl+f")
    j.wait_widget("frmCompareFiles")
    j.assert_alive()


journey.run(main)
