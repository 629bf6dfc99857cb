"""Kestrane's main window saved at a place no screen shows (Left=45000,
Top=30000 twips: far to the right of and below a 1280 x 1024 screen) opens
on the screen, whole, not as a corner the window manager keeps in sight.
Maximised there and closed, it comes back maximised; made normal again it
stands on the screen, not at the lost place."""

import os

import journey

SCREEN = (1280, 1024)


def write_place(j, left, top, width, height, state):
    folder = os.path.join(j.config, "kestrane", "settings")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Kestrane.ini"), "w", encoding="utf-8") as f:
        f.write("[frmMainMDISettings]\nLeft=%d\nTop=%d\nWidth=%d\nHeight=%d\nWindowState=%d\n"
                % (left, top, width, height, state))


def stored_state(j):
    path = os.path.join(j.config, "kestrane", "settings", "Kestrane.ini")
    return journey.read_ini_file(path).get("frmMainMDISettings", {}).get("WindowState")


def main_rect(j):
    return j.widget("frmMainMDI")["rect"]


def on_screen(rect):
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1]


def maximised(rect):
    return rect[2] >= SCREEN[0] * 0.95 and rect[3] >= SCREEN[1] * 0.85


def double_click_title(j):
    """A double click on the window manager's title bar, just above the
    window's own area: it maximises a normal window and restores a
    maximised one."""
    x, y, w, _ = main_rect(j)
    j.click(x + w // 2, max(y - 8, 2), double=True)


def main(j):
    j.open_display(*SCREEN)
    # 600 x 400 pixels at 96 dots an inch.
    write_place(j, 45000, 30000, 9000, 6000, 0)
    j.start()
    j.wait_widget("frmCompareFiles")
    rect = journey.settle(lambda: main_rect(j), on_screen)
    assert on_screen(rect), "a window saved off the screen opens at %r on a %dx%d screen" % ((rect,) + SCREEN)

    # Maximised on the screen and closed: it comes back maximised.
    j.activate("frmMainMDI")
    double_click_title(j)
    journey.wait_until(lambda: maximised(main_rect(j)), "the window to maximise")
    j.exit_from_menu()
    assert stored_state(j) == "2", "the maximised window was stored in state %r" % stored_state(j)
    j.start()
    j.wait_widget("frmCompareFiles")
    journey.wait_until(lambda: maximised(main_rect(j)), "the window to come back maximised")

    # Made normal again, it stands on the screen.
    j.activate("frmMainMDI")
    double_click_title(j)
    rect = journey.settle(lambda: main_rect(j), lambda r: not maximised(r) and on_screen(r), timeout=5)
    assert not maximised(rect), "the window did not leave its maximised state: %r" % (rect,)
    assert on_screen(rect), "made normal, the window goes to %r on a %dx%d screen" % ((rect,) + SCREEN)
    j.assert_alive()


journey.run(main)
