"""A compare-files window saved at a place the main window's area does not
show (Left=60000, Top=40000 twips, far to the right of and below a main
window of 900 x 650 pixels) opens inside that area, whole, where the user
can reach it, not beyond the area's edge behind scroll bars. A place partly
in the area is the user's: a second start with the window half out of the
area leaves it there."""

import os

import journey

SCREEN = (1280, 1024)


def write_main_place(j):
    folder = os.path.join(j.config, "kestrane", "settings")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Kestrane.ini"), "w", encoding="utf-8") as f:
        # 900 x 650 pixels at 96 dots an inch, normal, on the screen.
        f.write("[frmMainMDISettings]\nLeft=1500\nTop=1500\nWidth=13500\nHeight=9750\nWindowState=0\n")


def child_place(left, top):
    return ("[1_CompareFile]\nWindowState=0\nLeft=%d\nTop=%d\nWidth=6000\nHeight=4500\n" % (left, top))


def area_of(j):
    area = j.widget("MDIClient")
    viewports = [w for w in j.inside(area) if w["parent"] == area["index"] and w["class"] == "QWidget"]
    return (viewports or [area])[0]["rect"]


def frame_rect(j):
    return journey.frame_of(j.widget("frmCompareFiles"))["rect"]


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


def overlaps(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return x < ax + aw and ax < x + w and y < ay + ah and ay < y + h


def main(j):
    j.open_display(*SCREEN)
    write_main_place(j)
    j.write_ini(child_place(60000, 40000))
    j.start()
    j.wait_widget("frmCompareFiles")
    rect, area = journey.settle(lambda: (frame_rect(j), area_of(j)), lambda r: inside(*r))
    assert inside(rect, area), "a window saved beyond the main window's area opens at %r, the area being %r" % (
        rect, area)

    # Half out of the area (its left half in view): the user's place.
    j.exit_from_menu()
    j.write_ini(child_place(4500, 600))
    j.start()
    j.wait_widget("frmCompareFiles")
    rect, area = journey.settle(lambda: (frame_rect(j), area_of(j)), lambda r: overlaps(*r) and not inside(*r))
    assert overlaps(rect, area) and not inside(rect, area), \
        "a window saved half in the area is moved to %r (area %r)" % (rect, area)


journey.run(main)
