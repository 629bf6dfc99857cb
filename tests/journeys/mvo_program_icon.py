"""MVO's windows carry the program's icon (the picture its desktop entry
names), not the toolkit's logo: the main window's icon given to the window
manager, and the icon at the left of each child window's title bar with
the children tiled."""

import journey
import mvo_screen

# The kestrel's wing of the program's icon (desktop/kestrane.svg).
WING = (0xb5, 0x65, 0x1d)


def wing_like(p):
    return all(abs(a - b) <= 12 for a, b in zip(p, WING))


def icon_pixels(j, wid):
    """The ARGB pixels of the window's _NET_WM_ICON, as (r, g, b)."""
    out = j._x(["xprop", "-id", str(wid), "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON"],
               check=False).decode(errors="replace")
    if "=" not in out:
        return []
    values = [int(v.strip(), 0) for v in out.split("=", 1)[1].split(",") if v.strip().lstrip("-").isdigit()]
    return [((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in values if v >> 24 == 255]


def main(j):
    mvo_screen.start_on_small_pair(j)
    mvo_screen.open_child(j, "ctrl+d", "frmCompareDir")
    mvo_screen.main_keys(j, "alt+w", "t")
    area = mvo_screen.mdi_area(j)
    journey.wait_until(lambda: all(journey.frame_of(j.widget(n))["rect"][2] < area[2] * 0.9
                                   for n in ("frmCompareDir", "frmCompareFiles")), "the children tiled")
    problems = []
    if not any(wing_like(p) for wid in j.windows() for p in icon_pixels(j, wid)):
        problems.append("the main window gives the window manager no icon of the program")
    picture = mvo_screen.picture(j)
    for name in ("frmCompareDir", "frmCompareFiles"):
        frame = journey.frame_of(j.widget(name))
        x, y, w, h = frame["rect"]
        if not any(wing_like(p) for p in picture.pixels((x, y, 28, 28))):
            problems.append("%s's title bar shows no icon of the program" % name)
    assert not problems, "; ".join(problems)


journey.run(main)
