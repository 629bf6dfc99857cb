"""The file box compares the name as typed: with b.txt.txt in the recent
list, typing b.txt and pressing F5 loads b.txt, not the suggestion. The
recent names offered under a box let the keyboard go: Esc closes the offer,
and a click on the other file box closes it and puts the typing there."""

import journey


def type_and_refresh(j, path):
    j.click_widget(j.widget("cbSelectOriginal"), dx=20)
    j.key("ctrl+a")
    j.type(path)
    j.key("F5")


def offers(j):
    """The suggestion lists on show (top-level list views)."""
    return [w for w in j.widgets(cls="QListView") if w["parent"] == -1]


def main(j):
    typed = j.write_file("b.txt", "the typed file\n")
    suggested = j.write_file("b.txt.txt", "the suggested file\n")
    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()

    type_and_refresh(j, suggested)
    journey.wait_until(lambda: "suggested" in j.editor_text("rtbOriginal"), "b.txt.txt loaded")

    type_and_refresh(j, typed)
    journey.wait_until(lambda: "the typed file" in j.editor_text("rtbOriginal")
                       or "suggested" not in j.editor_text("rtbOriginal")
                       or j.widget("cbSelectOriginal")["text"] != typed,
                       "the refresh after typing b.txt", timeout=10)
    box = j.widget("cbSelectOriginal")["text"]
    assert box == typed, "the box changed %s into %s" % (typed, box)
    journey.wait_until(lambda: "the typed file" in j.editor_text("rtbOriginal"), "b.txt in the editor", timeout=10)
    # The suggestions were withdrawn with the refresh: what is typed next
    # goes where the user clicks.
    assert not offers(j), "the suggestions are still on show after the refresh"

    # The offer comes up as a name is typed; Esc closes it and leaves the
    # typing where it was.
    prefix = typed[:-len(".txt")]
    j.click_widget(j.widget("cbSelectOriginal"), dx=20)
    j.key("ctrl+a")
    j.type(prefix)
    journey.wait_until(lambda: offers(j), "the recent names offered under the box")
    j.key("Escape")
    assert not journey.settle(lambda: offers(j), lambda o: not o), "Esc left the offer on show"
    j.type(".")
    journey.wait_until(lambda: j.widget("cbSelectOriginal")["text"] == prefix + ".", "the typing after Esc")

    # A click on the other box goes there: what is typed next is its.
    journey.wait_until(lambda: offers(j), "the offer under the box again")
    j.click_widget(j.widget("cbSelectModified"), dx=20)
    assert not journey.settle(lambda: offers(j), lambda o: not o), "the click left the offer on show"
    j.type("ZZ")
    journey.wait_until(lambda: j.widget("cbSelectModified")["text"].endswith("ZZ"),
                       "the typing to reach the box clicked", timeout=5)
    first = j.widget("cbSelectOriginal")["text"]
    assert first == prefix + ".", "the first box took typing meant for the other: %r" % first


journey.run(main)
