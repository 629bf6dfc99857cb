"""The file box compares the name as typed: with b.txt.txt in the recent
list, typing b.txt and pressing F5 loads b.txt, not the suggestion."""

import journey


def type_and_refresh(j, path):
    j.click_widget(j.widget("cbSelectOriginal"), dx=20)
    j.key("ctrl+a")
    j.type(path)
    j.key("F5")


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
    offers = [w for w in j.widgets(cls="QListView") if w["parent"] == -1]
    assert not offers, "the suggestions are still on show after the refresh"


journey.run(main)
