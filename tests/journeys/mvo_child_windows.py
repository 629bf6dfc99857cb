"""MVO's three children in one MDI area on a clean profile: each opens
maximised and whole (Compare Files, then Find Text, then Compare
Directories, each following the maximised one before it), and Window >
Cascade leaves each a usable size instead of a bare title bar."""

import journey
import mvo_screen


def main(j):
    j.start()
    j.wait_widget("frmMainMDI")
    problems = []
    for key, name in (("ctrl+f", "frmCompareFiles"), ("ctrl+i", "frmFindTextInFiles"), ("ctrl+d", "frmCompareDir")):
        mvo_screen.open_child(j, key, name)
        child, area = journey.settle(
            lambda: (j.widget(name), mvo_screen.mdi_area(j)),
            lambda seen: mvo_screen.covers(journey.frame_of(seen[0])["rect"], seen[1], 0.95)
            and mvo_screen.covers(seen[0]["rect"], seen[1], 0.85))
        frame = journey.frame_of(child)
        if not mvo_screen.covers(frame["rect"], area, 0.95):
            problems.append("%s's frame is %r in an area of %r" % (name, frame["rect"], area))
        if not mvo_screen.covers(child["rect"], area, 0.85):
            problems.append("%s draws its content in %r of an area of %r" % (name, child["rect"], area))
        status = [w for w in j.inside(child, "sbStatus")]
        if status and status[0]["rect"][1] + status[0]["rect"][3] < area[1] + area[3] * 0.85:
            problems.append("%s's status bar stands at %r, far above the area's bottom" % (name, status[0]["rect"]))

    mvo_screen.main_keys(j, "alt+w", "c")
    frames, area = journey.settle(
        lambda: (j.widgets(cls="QMdiSubWindow"), mvo_screen.mdi_area(j)),
        lambda seen: len(seen[0]) == 3 and all(mvo_screen.covers(f["rect"], seen[1], 0.5) for f in seen[0]))
    if len(frames) != 3:
        problems.append("after Cascade %d child windows are visible" % len(frames))
    for frame in frames:
        if not mvo_screen.covers(frame["rect"], area, 0.5):
            problems.append("Cascade left a window of %r in an area of %r" % (frame["rect"], area))
    assert not problems, "; ".join(problems)


journey.run(main)
