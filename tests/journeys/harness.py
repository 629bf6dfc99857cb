"""The journey layer itself, for either program: it starts in the display
with a sane main window, its probe answers, and closing the main window with
the window manager's key (Alt+F4) ends the program cleanly."""

import os

import journey


def main(j):
    j.start()
    main_window = j.wait_widget("frmMainMDI")
    x, y, w, h = main_window["rect"]
    assert 300 <= w <= 1280 and 200 <= h <= 1024, "main window size %r" % main_window["rect"]
    assert x >= 0 and y >= 0, "main window placed off the screen: %r" % main_window["rect"]
    j.activate("frmMainMDI")
    j.close_with_wm_key()
    assert j.proc.returncode == 0, "exit status %s" % j.proc.returncode
    if os.path.basename(j.program) == "kestrane":
        assert "Main" in j.read_ini(), "Kestrane.INI has no [Main] after the close: %r" % j.read_ini()


journey.run(main)
