"""MVO's cramped layouts, as far as the screen shows them: each dialog
opens wide enough for its whole title (the compare-files and
compare-directories Report Options, Go To Difference, the mini-diff tool),
the compare-files Report Options shows all its tabs without scroll arrows,
the compare-directories Report Options shows its whole path, and the
mini-diff tool's " Master" and " Source" labels stand whole."""

import journey
import mvo_screen


def title_cut(dialog):
    """What is wrong with a dialog's width for its title (None when whole)."""
    if dialog["rect"][2] < dialog["titleWidth"]:
        return "%s is %d px wide, its title %r needs %d" % (dialog["name"], dialog["rect"][2], dialog["title"],
                                                            dialog["titleWidth"])
    return None


def main(j):
    mvo_screen.start_on_small_pair(j)
    problems = []

    mvo_screen.main_keys(j, "ctrl+m")
    tool = j.wait_widget("frmCompareFilesMiniDiff")
    shown = journey.settle(
        lambda: [w for w in j.widgets(cls="QLabel", window="frmCompareFilesMiniDiff")
                 if w.get("text") in (" Master", " Source")],
        lambda labels: len(labels) == 2 and all(w["rect"][3] >= w["hint"][1] for w in labels))
    for text in (" Master", " Source"):
        labels = [w for w in shown if w.get("text") == text]
        if not labels:
            problems.append("no label %r on the mini-diff tool" % text)
            continue
        label = labels[0]
        page = label["window"][label["parent"]]
        if label["rect"][1] < page["rect"][1]:
            problems.append("label %r starts above its page: %r in %r" % (text, label["rect"], page["rect"]))
        if label["rect"][3] < label["hint"][1]:
            problems.append("label %r is %d px high, its text needs %d" % (text, label["rect"][3], label["hint"][1]))
    problems.append(title_cut(tool))
    j.activate("frmCompareFilesMiniDiff")
    j.key("Escape")
    journey.wait_until(lambda: not j.widgets("frmCompareFilesMiniDiff"), "the mini-diff tool to close")

    # The compare-files window's Report Options and Go To Difference.
    mvo_screen.main_keys(j, "alt+r", "o")
    dialog = j.wait_widget("frmCompareFilesReportOptionsClassic")
    problems.append(title_cut(dialog))
    for bar in j.inside(dialog, cls="QTabBar"):
        if bar["rect"][2] < bar["hint"][0]:
            problems.append("the Report Options tabs get %d px of the %d px they need" % (bar["rect"][2],
                                                                                         bar["hint"][0]))
    j.key("Escape")
    journey.wait_until(lambda: j.modal() is None, "the Report Options to close")
    j.click_widget(j.widget("msfgMaster"))
    j.key("F4")
    problems.append(title_cut(j.wait_widget("frmGoTo")))
    j.key("Escape")
    journey.wait_until(lambda: j.modal() is None, "Go To Difference to close")

    mvo_screen.open_child(j, "ctrl+d", "frmCompareDir")
    mvo_screen.main_keys(j, "alt+r", "o")
    dialog = j.wait_widget("frmCompareDirReportOptions")
    path = j.widget("txtDefaultReportCSV")
    # The text and the box's frame and margins.
    if path["rect"][2] < path["textWidth"] + 8:
        problems.append("the report path box is %d px wide, its path %r needs %d" % (path["rect"][2], path["text"],
                                                                                     path["textWidth"] + 8))
    problems.append(title_cut(dialog))
    j.key("Escape")
    problems = [p for p in problems if p]
    assert not problems, "; ".join(problems)


journey.run(main)
