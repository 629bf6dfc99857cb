"""MVO on two files of one line of a megabyte each, differing at its end:
the window shows the result with the line detail inside the grid (not over
its scrollbars or the legend), and once it stands still the program is
idle: it does not lay out the whole line again and again."""

import os
import time

import journey


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def cpu_ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def main(j):
    line = "ab" * 524288
    a = j.write_file("m.txt", line + "\n")
    b = j.write_file("s.txt", line + "x\n")
    j.start(args=[a, b])
    journey.wait_until(lambda: any(w.get("text") == "Compare Complete" for w in j.widgets(cls="QLabel")),
                       "the comparison to complete", timeout=60)
    box = j.wait_widget("rtbMaster", timeout=20)
    problems = []
    grid = j.widget("msfgMaster")
    x, y, w, h = grid["rect"]
    bx, by, bw, bh = box["rect"]
    if not (x <= bx and y <= by and bx + bw <= x + w and by + bh <= y + h):
        problems.append("the line detail %r reaches out of its grid %r" % (box["rect"], grid["rect"]))
    covered = [c.get("name") or c["class"] for c in j.inside(grid, cls="QScrollBar") + j.widgets("tbLegend")
               if overlaps(box["rect"], c["rect"])]
    if covered:
        problems.append("the line detail %r lies over %s" % (box["rect"], ", ".join(covered)))
    # Idle: over two seconds of standing still the program uses well under
    # half of one processor (laying out the whole line on every paint kept
    # it busy all the time).
    # The probe is left alone meanwhile: answering it is work too.
    hz = os.sysconf("SC_CLK_TCK")
    time.sleep(1)
    before = cpu_ticks(j.proc.pid)
    start = time.monotonic()
    time.sleep(2)
    used = (cpu_ticks(j.proc.pid) - before) / hz
    if used > 0.5 * (time.monotonic() - start):
        problems.append("standing still the program used %.1f s of processor time in %.1f s" % (
            used, time.monotonic() - start))
    assert not problems, "; ".join(problems)


journey.run(main)
