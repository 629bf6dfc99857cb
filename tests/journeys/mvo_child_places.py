"""MVO on a clean profile: File > Exit without opening a child window saves
no place for the three children (no 1800 x 420 twips stub), and the next
start shows Compare Files (Ctrl+F) whole in the main window, not as a
title-bar stub."""

import journey
import mvo_screen


def main(j):
    j.start()
    j.wait_widget("frmMainMDI")
    mvo_screen.main_keys(j, "alt+f", "x")
    journey.wait_until(lambda: not j.alive(), "File > Exit to end the program", timeout=15)
    sections = mvo_screen.settings(j)
    stubs = {}
    for name in mvo_screen.CHILDREN:
        place = sections.get(name + "Settings")
        if place and (place.get("Width"), place.get("Height")) != ("6500", "6500"):
            stubs[name] = place
    assert not stubs, "windows never shown saved a place: %r" % stubs

    j.start()
    j.wait_widget("frmMainMDI")
    child = mvo_screen.open_child(j, "ctrl+f", "frmCompareFiles")
    area = mvo_screen.mdi_area(j)
    assert mvo_screen.covers(child["rect"], area, 0.85), \
        "Compare Files shows as %r in an area of %r" % (child["rect"], area)


journey.run(main)
