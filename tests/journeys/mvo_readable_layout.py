"""MVO's cramped layouts, as far as the screen shows them: the
compare-directories Report Options dialog shows a whole path and its title,
and the mini-diff tool's " Master" and " Source" labels stand whole."""

import journey
import mvo_screen


def main(j):
    master = j.write_file("a.txt", "one\ntwo\n")
    source = j.write_file("b.txt", "one\nthree\n")
    j.start(args=["/M", master, "/S", source])
    j.wait_widget("msfgMaster")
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
    j.activate("frmCompareFilesMiniDiff")
    j.key("Escape")
    journey.wait_until(lambda: not j.widgets("frmCompareFilesMiniDiff"), "the mini-diff tool to close")
    assert tool

    mvo_screen.open_child(j, "ctrl+d", "frmCompareDir")
    mvo_screen.main_keys(j, "alt+r", "o")
    dialog = j.wait_widget("frmCompareDirReportOptions")
    path = j.widget("txtDefaultReportCSV")
    if path["rect"][2] < 320:
        problems.append("the report path box is %d px wide" % path["rect"][2])
    if dialog["rect"][2] < 460:
        problems.append("the Report Options dialog is %d px wide, too narrow for its title" % dialog["rect"][2])
    j.key("Escape")
    assert not problems, "; ".join(problems)


journey.run(main)
