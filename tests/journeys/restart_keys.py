"""The second day: Kestrane closed the way a user closes it (File > Exit,
or the frame's close) with the find-text, compare-folders or compare-files
window active, then started again on the same profile. The window that was
active comes back active and takes the keys at once: Ctrl+D, Ctrl+I,
Ctrl+F and F5 act without a click first. Then Window > Cascade with the
four windows of the day: each keeps a size it can be used at."""

import journey

# Window > Cascade never makes a window smaller than this (pixels, frame
# included): below it the find-text window shows only its tabs.
USABLE = (400, 300)


def main_title(j):
    tops = [top[0] for top in j.state()["windows"] if top and top[0]["name"] == "frmMainMDI"]
    return tops[0].get("title", "") if tops else ""


def press_and_expect(j, key, caption):
    """Presses key without a click and waits for the window of that caption
    to be the main window's active one (its title names it)."""
    assert caption not in main_title(j), "already active: %r" % main_title(j)
    j.key(key)
    journey.wait_until(lambda: caption in main_title(j), "%s to bring %s to the front after the restart" % (key, caption),
                       timeout=8)


def restart(j):
    j.start()
    j.wait_widget("frmMainMDI")


def main(j):
    # The first day: the find-text window opened last, active; File > Exit.
    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()
    j.click_widget(j.widget("rtbOriginal"))
    j.key("ctrl+i")
    j.wait_widget("frmFindTextInFiles")
    j.exit_from_menu(window=None)
    assert j.read_ini().get("Main", {}).get("ActiveForm") == "1_FindText", j.read_ini().get("Main")

    # Find Text comes back active: Ctrl+D acts at once.
    restart(j)
    press_and_expect(j, "ctrl+d", "Compare Folders")
    # Compare Folders active now: the frame's close ends the day.
    j.close_with_wm_key()
    assert j.read_ini().get("Main", {}).get("ActiveForm") == "1_CompareDir", j.read_ini().get("Main")

    # Compare Folders comes back active: Ctrl+I acts at once; after the
    # next start (Find Text active) Ctrl+F does.
    restart(j)
    press_and_expect(j, "ctrl+i", "Find Text In Files")
    j.exit_from_menu(window=None)

    restart(j)
    press_and_expect(j, "ctrl+f", "Compare Files")
    j.exit_from_menu(window=None)
    assert j.read_ini().get("Main", {}).get("ActiveForm", "").endswith("_CompareFile"), j.read_ini().get("Main")

    # The next day has a second compare-files window besides: four in all.
    with open(j.ini_path(), encoding="utf-8", errors="replace") as f:
        ini = f.read()
    assert "numCFForms=1" in ini, ini
    j.write_ini(ini.replace("numCFForms=1", "numCFForms=2"))

    # Compare Files comes back active: F5 compares its two (empty) boxes at
    # once, and says so.
    restart(j)

    def compared():
        return any("Compare Completed" in w.get("text", "") for w in j.widgets(cls="QLabel", window="frmMainMDI"))

    assert not compared()
    j.key("F5")
    journey.wait_until(compared, "F5 to compare in the restored compare-files window", timeout=8)

    # The four windows cascaded from the keyboard.
    frames = j.widgets(cls="QMdiSubWindow")
    assert len(frames) >= 4, "windows restored: %d" % len(frames)
    j.key("alt+w")
    journey.wait_until(lambda: j.widgets(cls="QMenu"), "the Window menu")
    j.key("c")

    def small():
        return [(f["rect"][2], f["rect"][3]) for f in j.widgets(cls="QMdiSubWindow")
                if f["rect"][2] < USABLE[0] or f["rect"][3] < USABLE[1]]

    left = journey.settle(small, lambda s: not s)
    assert not left, "cascaded windows below %dx%d: %r" % (USABLE + (left,))
    places = sorted((f["rect"][0], f["rect"][1]) for f in j.widgets(cls="QMdiSubWindow"))
    assert len(set(places)) == len(places), "cascaded windows on one another: %r" % places
    j.assert_alive()


journey.run(main)
