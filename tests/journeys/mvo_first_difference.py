"""MVO started on two files from the command line, without /X: the first
difference is shown with its changed words marked (the line detail over
the current row, the changed word red), side by side for `mvo a b` and in
the merged grid for `/F 1`, as after a comparison started from the window."""

import journey
import mvo_screen


def main(j):
    master = j.write_file("a.txt", "alpha one\nbravo two three\ncharlie\n")
    source = j.write_file("b.txt", "alpha one\nbravo TWO three\ncharlie\n")
    problems = []
    for args, detail in (([master, source], "rtbMaster"),
                         (["/M", master, "/S", source, "/F", "1"], "rtbAllInOne")):
        j.start(args=args)
        j.wait_widget("frmCompareFiles")
        box, red = journey.settle(lambda: mvo_screen.red_in(j, detail), lambda seen: seen[1] > 0, timeout=8)
        if box is None:
            problems.append("%s: the first difference shows no line detail (%s)" % (" ".join(args[-2:]), detail))
        elif not red:
            problems.append("%s: the line detail marks no changed word" % " ".join(args[-2:]))
        mvo_screen.main_keys(j, "alt+f", "x")
        journey.wait_until(lambda: not j.alive(), "File > Exit to end the program", timeout=15)
    assert not problems, "; ".join(problems)


journey.run(main)
