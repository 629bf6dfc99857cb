"""MVO's wait form while two word-processor documents become text (F5 in
the compare-files window): the form stands above the main window, in the
window manager's order and in the display's, and it shows its text while
the conversion holds the program, instead of staying an unpainted square
that lets the main window show through."""

import os
import shutil
import struct
import subprocess
import time

import journey
import mvo_screen


def top_level(j, window):
    """The child of the root that holds window (its frame, or itself)."""
    while True:
        info = j._x(["xwininfo", "-tree", "-id", "0x%x" % window]).decode()
        root = int(info.split("Root window id:")[1].split()[0], 16)
        parent = int(info.split("Parent window id:")[1].split()[0], 16)
        if parent == root:
            return window
        window = parent


def display_order(j):
    """The children of the root, top first, as the display stacks them."""
    out = j._x(["xwininfo", "-root", "-children"]).decode()
    return [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")]


def window_pixels(j, window):
    """The pixels the display holds for a window: (dark, light, all)."""
    data = j._x(["xwd", "-id", "0x%x" % window, "-silent"])
    fields = struct.unpack(">25I", data[:100])
    header, width, height = fields[0] + fields[19] * 12, fields[4], fields[5]
    step, line = fields[11] // 8, fields[12]
    dark = light = 0
    for y in range(height):
        row = data[header + y * line:header + y * line + width * step]
        for x in range(0, width * step, step):
            value = sum(row[x:x + 3])
            dark += value < 60
            light += value > 600
    return dark, light, width * height


def main(j):
    if not shutil.which("xwd") or not shutil.which("xwininfo"):
        raise journey.Skip("not installed: xwd, xwininfo (tools/install-deps.sh installs them)")
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        raise journey.Skip("LibreOffice is not installed")
    lines = ["Paragraph %d of the harbour report" % i for i in range(60)]
    master = mvo_screen.write_docx(os.path.join(j.files, "a.docx"), lines)
    source = mvo_screen.write_docx(os.path.join(j.files, "b.docx"), lines[:30] + ["A changed line"] + lines[31:])
    j.start(args=["/M", master, "/S", source])
    grid = j.wait_widget("msfgMaster", timeout=60)
    main_window = journey.wait_until(lambda: mvo_screen.own_windows(j),
                                     "the main window in the window manager's list")[0]
    problems = []
    for attempt in range(2):
        j.click_widget(grid)
        j.key("F5")
        # The form shows as soon as the conversion starts and goes with it.
        form = journey.wait_until(lambda: [w for w in mvo_screen.own_windows(j) if w != main_window],
                                  "the wait form", timeout=20, interval=0.02)[0]
        time.sleep(0.3)
        order = mvo_screen.stacking(j)
        if form in order and main_window in order and order.index(form) < order.index(main_window):
            problems.append("the window manager keeps the wait form below the main window")
        shown = display_order(j)
        upper, lower = top_level(j, form), top_level(j, main_window)
        if shown.index(upper) > shown.index(lower):
            problems.append("the display stacks the wait form below the main window")
        try:
            dark, light, total = window_pixels(j, form)
        except (journey.JourneyFailed, subprocess.SubprocessError, ValueError, IndexError):
            if form not in mvo_screen.stacking(j):
                continue  # the conversion ended first: try once more
            raise
        if dark < total // 2 or light == 0:
            problems.append("the wait form shows %d dark and %d light pixels of %d: not its black box and "
                            "text" % (dark, light, total))
        break
    else:
        raise journey.JourneyFailed("the conversion ended before the wait form could be looked at")
    journey.wait_until(lambda: form not in mvo_screen.stacking(j),
                       "the wait form to go once the documents are compared",
                       timeout=60)
    assert not problems, "; ".join(problems)


journey.run(main)
