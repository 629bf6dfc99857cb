"""MVO comparing two word-processor documents from its options dialog
(Compare Files) while the user works in another program: the user switches
to it as the documents convert and comes back once they are compared, and
later leaves and comes back once more. Each time back, the first difference
shows its changed words marked, as it does for a user who stays."""

import os
import shutil
import time

import journey
import mvo_screen


def other_program(j):
    """The window of another program (xlogo), as X window id."""
    j.start_other(["xlogo", "-geometry", "200x200+20+20"])
    found = journey.wait_until(lambda: j._x(["xdotool", "search", "--onlyvisible", "--class", "xlogo"],
                                            check=False).split(), "the other program's window")
    return int(found[0])


def go_to(j, window):
    j._x(["xdotool", "windowactivate", str(window)])
    journey.wait_until(lambda: j._x(["xdotool", "getactivewindow"], check=False).strip() == str(window).encode(),
                       "the other program to become active")


def come_back(j):
    """A click on MVO's title bar."""
    x, y, w, _ = j.widget("frmMainMDI")["rect"]
    j.click(x + w // 2, max(y - 8, 2))
    journey.wait_until(lambda: j.widget("frmMainMDI").get("active"), "MVO to become active again")


def completed(j):
    return any(w.get("text") == "Compare Complete" for w in j.widgets(cls="QLabel", window="frmMainMDI"))


def check_detail(j, problems, when):
    box, red = journey.settle(lambda: mvo_screen.red_in(j, "rtbMaster"), lambda seen: seen[1] > 0, timeout=5)
    if box is None:
        problems.append("%s: the first difference shows no line detail" % when)
    elif not red:
        problems.append("%s: the first difference's line detail marks no changed word" % when)


def main(j):
    if not shutil.which("xlogo"):
        raise journey.Skip("not installed: xlogo (tools/install-deps.sh installs it)")
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        raise journey.Skip("LibreOffice is not installed")
    lines = ["Paragraph %d of the harbour report" % i for i in range(60)]
    master = mvo_screen.write_docx(os.path.join(j.files, "a.docx"), lines)
    source = mvo_screen.write_docx(os.path.join(j.files, "b.docx"),
                                   lines[:30] + ["Paragraph 30 of the river report"] + lines[31:])
    other = other_program(j)
    j.start()
    j.wait_widget("frmMainMDI")
    problems = []

    mvo_screen.main_keys(j, "ctrl+f")
    journey.wait_until(lambda: j.modal() == "frmCompareFilesOptions", "the options of Compare Files")
    for box, path in (("cbMasterFile", master), ("cbSourceFile", source)):
        j.click_widget(j.wait_widget(box), dx=20)
        j.key("ctrl+a")
        j.type(path)
    before = set(mvo_screen.own_windows(j))
    j.click_widget(j.widget("cmdCompareFiles"))
    # Away while the documents convert, back a moment after they are
    # compared. The conversion is under way while its wait form shows (a
    # window of the program's own that the click made); it must still be
    # under way once the other program is in front, or this journey did
    # not test its case.
    form = journey.wait_until(lambda: [w for w in mvo_screen.own_windows(j) if w not in before],
                              "the wait form of the conversion", timeout=30, interval=0.02)[0]
    go_to(j, other)
    if form not in mvo_screen.stacking(j):
        raise journey.JourneyFailed("the conversion ended before the switch to the other program")
    journey.wait_until(lambda: completed(j), "the comparison to end while away", timeout=60)
    time.sleep(1)
    come_back(j)
    check_detail(j, problems, "back after the comparison")

    go_to(j, other)
    time.sleep(1)
    come_back(j)
    check_detail(j, problems, "back once more")
    assert not problems, "; ".join(problems)


journey.run(main)
