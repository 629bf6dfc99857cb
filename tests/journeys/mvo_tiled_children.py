"""MVO's three children side by side (Window > Tile Vertical), each about a
third of the screen wide: the compare-directories and compare-files legends
stay inside their bars with every colour and caption whole, and Find
Text's "Item Found" column takes the rest of its grid without getting
narrower than its caption."""

import journey
import mvo_screen


def legend_problems(j, child):
    """Each entry of a child's legend lies whole inside its bar, and each
    caption gets the width its text needs."""
    window = j.widget(child)
    bar = j.inside(window, name="tbLegend")[0]
    legend = j.inside(window, name="frmLegend")[0]
    problems = []
    for item in j.inside(legend):
        what = "%s's legend item %r" % (child, item.get("text") or item["class"])
        if not mvo_screen.inside(item["rect"], bar["rect"]):
            problems.append("%s %r is cut by its bar %r" % (what, item["rect"], bar["rect"]))
        if item["class"] in ("QLabel", "QLineEdit") and item.get("text") and item["rect"][2] < item["hint"][0]:
            problems.append("%s is %d px wide and needs %d" % (what, item["rect"][2], item["hint"][0]))
    return problems


def column_problems(j):
    grid = j.widget("frmFindTextInFiles")
    headers = [w for w in j.inside(grid, cls="QHeaderView")
               if any(s["text"] == "Item Found" for s in w.get("sections", []))]
    if not headers:
        return ["Find Text shows no \"Item Found\" column"]
    header = headers[0]
    section = [s for s in header["sections"] if s["text"] == "Item Found"][0]
    problems = []
    if section["size"] < section["hint"]:
        problems.append("the Item Found column is %d px wide, its caption needs %d" % (section["size"],
                                                                                     section["hint"]))
    if section["position"] + section["size"] != header["viewportWidth"]:
        problems.append("the Item Found column ends at %d px of a %d px grid" % (
            section["position"] + section["size"], header["viewportWidth"]))
    return problems


def main(j):
    mvo_screen.tile_three_side_by_side(j)
    problems = journey.settle(lambda: legend_problems(j, "frmCompareDir") + legend_problems(j, "frmCompareFiles")
                              + column_problems(j), lambda found: not found)
    assert not problems, "; ".join(problems)


journey.run(main)
