"""MVO started again on the same profile, as a user does day after day.
Closed with File > Exit while Compare Files was active, the next start
shows Compare Files in front, whole (covering the area, not a small window
with a clipped toolbar), with the keys in it; a child the profile holds as
minimised comes back in sight, and each child asked for from the File menu
stands in front, whole; and a
command-line run without /X (/M a /S b) leaves the compare-files window
on its result in front of the find-text window saved as active."""

import os

import journey
import mvo_screen


def children(j):
    """{name: frame} of the visible children, and their names bottom to top
    (the probe lists siblings in their stacking order)."""
    frames, order = {}, []
    for frame in j.widgets(cls="QMdiSubWindow"):
        for w in j.inside(frame):
            if w["parent"] == frame["index"] and w["name"] in mvo_screen.CHILDREN:
                frames[w["name"]] = frame
                order.append(w["name"])
    return frames, order


def focused_child(j):
    """The child that holds the keyboard focus (None when no child does)."""
    for top in j.state()["windows"]:
        for w in top:
            if w.get("focus"):
                p = w["parent"]
                while p >= 0:
                    if top[p]["name"] in mvo_screen.CHILDREN:
                        return top[p]["name"]
                    p = top[p]["parent"]
                return w["name"] or w["class"]
    return None


def exit_from_menu(j):
    mvo_screen.main_keys(j, "alt+f", "x")
    journey.wait_until(lambda: not j.alive(), "File > Exit to end the program", timeout=15)


def minimised_on_disk(j, name):
    """Rewrites the profile as MVO leaves it for a minimised child: its
    state 1 and no place."""
    for root, _, files in os.walk(j.config):
        for file in files:
            path = os.path.join(root, file)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            header = "[%sSettings]" % name
            if header not in lines:
                continue
            out, inside = [], False
            for line in lines:
                if line.startswith("["):
                    inside = line == header
                    out.append(line)
                    if inside:
                        out.append("WindowState=1")
                elif not inside:
                    out.append(line)
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(out) + "\n")
            return
    raise journey.JourneyFailed("no saved place of %s in the profile" % name)


def check_start(j, front, problems, when):
    """The children cover the area, front is in front and has the keys."""
    def seen():
        frames, order = children(j)
        return frames, order, focused_child(j), mvo_screen.mdi_area(j)

    def good(s):
        frames, order, focus, area = s
        return (len(frames) == 3 and order[-1] == front and focus == front
                and mvo_screen.covers(frames[front]["rect"], area, 0.95))

    frames, order, focus, area = journey.settle(seen, good, timeout=5)
    if len(frames) != 3:
        problems.append("%s: %d children visible (%s)" % (when, len(frames), order))
    if order and order[-1] != front:
        problems.append("%s: %s is in front, not %s (bottom to top: %s)" % (when, order[-1], front, order))
    if focus != front:
        problems.append("%s: the keys go to %s, not %s" % (when, focus, front))
    if front in frames and not mvo_screen.covers(frames[front]["rect"], area, 0.95):
        problems.append("%s: %s shows as %r in an area of %r" % (when, front, frames[front]["rect"], area))


def check_whole(j, name, problems, when):
    """The child named is in front and covers the area."""
    def seen():
        frames, order = children(j)
        return frames, order, mvo_screen.mdi_area(j)

    frames, order, area = journey.settle(
        seen, lambda s: s[1] and s[1][-1] == name and mvo_screen.covers(s[0][name]["rect"], s[2], 0.95))
    if not order or order[-1] != name or not mvo_screen.covers(frames[name]["rect"], area, 0.95):
        problems.append("%s: %s is not in front and whole (bottom to top: %s, %r in an area of %r)"
                        % (when, name, order, frames.get(name, {}).get("rect"), area))


def main(j):
    master = j.write_file("a.txt", "alpha one\nbravo two three\ncharlie\n")
    source = j.write_file("b.txt", "alpha one\nbravo TWO three\ncharlie\n")
    problems = []

    # First day: the three children, Compare Files opened last.
    j.start()
    j.wait_widget("frmMainMDI")
    for key, name in (("ctrl+d", "frmCompareDir"), ("ctrl+i", "frmFindTextInFiles"), ("ctrl+f", "frmCompareFiles")):
        mvo_screen.open_child(j, key, name)
    exit_from_menu(j)

    # Second day: Compare Files in front, with the keys, every child whole.
    j.start()
    j.wait_widget("frmMainMDI")
    check_start(j, "frmCompareFiles", problems, "second start")
    exit_from_menu(j)

    # A child the profile holds as minimised is in sight on the next start.
    minimised_on_disk(j, "frmFindTextInFiles")
    j.start()
    j.wait_widget("frmMainMDI")
    check_start(j, "frmCompareFiles", problems, "start with Find Text saved minimised")
    # Asked for, it does its work in sight: its options come, then the
    # window stands in front, whole. The others follow it when picked.
    mvo_screen.main_keys(j, "ctrl+i")
    journey.wait_until(lambda: j.modal() is not None, "the options of Find Text")
    j.key("Escape")
    journey.wait_until(lambda: j.modal() is None, "the options of Find Text to close")
    check_whole(j, "frmFindTextInFiles", problems, "Find Text asked for")
    mvo_screen.main_keys(j, "ctrl+d")
    journey.wait_until(lambda: j.modal() is not None, "the options of Compare Directories")
    j.key("Escape")
    journey.wait_until(lambda: j.modal() is None, "the options of Compare Directories to close")
    check_whole(j, "frmCompareDir", problems, "Compare Directories asked for")

    # Find Text active at the close; a command-line run brings its result
    # to the front.
    mvo_screen.open_child(j, "ctrl+i", "frmFindTextInFiles")
    exit_from_menu(j)
    j.start(args=["/M", master, "/S", source])
    j.wait_widget("msfgMaster")
    check_start(j, "frmCompareFiles", problems, "command-line run")
    assert not problems, "; ".join(problems)


journey.run(main)
