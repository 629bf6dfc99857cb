"""MVO's compare-files window a third of the screen wide (three children,
Window > Tile Vertical) keeps every button of its toolbar and every panel
of its status bar whole and readable: each gets the width its caption
needs and lies inside the window, on a further row where one row is not
enough; after a new comparison in the narrow window (F5) too."""

import journey
import mvo_screen


def bar_problems(j):
    window = j.widget("frmCompareFiles")
    problems = []
    for bar in ("Toolbar1", "sbStatus"):
        holder = j.inside(window, name=bar)[0]
        for item in j.inside(holder):
            if item["class"] not in ("QPushButton", "QToolButton", "QLabel") or item["parent"] != holder["index"]:
                continue
            what = "%s %r" % (item["class"], item.get("text") or item["name"])
            if item["rect"][2] < item["hint"][0]:
                problems.append("%s is %d px wide and needs %d" % (what, item["rect"][2], item["hint"][0]))
            if not mvo_screen.inside(item["rect"], window["rect"]):
                problems.append("%s %r is cut by the window %r" % (what, item["rect"], window["rect"]))
    return problems


def main(j):
    mvo_screen.tile_three_side_by_side(j)
    problems = journey.settle(lambda: bar_problems(j), lambda found: not found)
    # F5 compares again: the status bar's texts and the Report button
    # change after the window was laid out.
    def scan_time():
        return [w.get("text") for w in j.inside(j.widget("sbStatus"), cls="QLabel") if "(Sec)" in w.get("text", "")]

    before = scan_time()
    j.click_widget(j.widget("msfgMaster"))
    j.key("F5")
    # The new run shows its own scan time when it completes (the same time
    # by chance only delays the check).
    journey.settle(scan_time, lambda now: now != before, timeout=10)
    problems += ["after F5: " + p for p in journey.settle(lambda: bar_problems(j), lambda found: not found)]
    assert not problems, "; ".join(problems)


journey.run(main)
