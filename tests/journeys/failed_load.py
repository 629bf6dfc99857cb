"""A load that fails leaves no other file's text under the new name: after a
document that cannot be converted, and after a missing file, the original
editor no longer shows the previous document, and Abort leaves the toolbar
once the failure is told, since nothing runs any more."""

import journey


def load_original(j, path):
    box = j.widget("cbSelectOriginal")
    j.click_widget(box, dx=20)
    j.key("ctrl+a")
    j.type(path)
    j.key("F5")


def main(j):
    a = j.write_file("a.txt", "alpha row one\nalpha row two\n")
    broken = j.write_file("b.xlsx", b"PK\x03\x04 this is no workbook")
    missing = j.files + "/c.txt"
    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()

    load_original(j, a)
    journey.wait_until(lambda: "alpha row two" in j.editor_text("rtbOriginal"), "a.txt in the original editor")

    for path in (broken, missing):
        load_original(j, path)
        # The failure is told in a box (or two); the user answers it.
        journey.wait_until(lambda: j.modal() is not None or "alpha" not in j.editor_text("rtbOriginal"),
                           "the load of %s to end" % path, timeout=30)
        j.dismiss_modals()
        j.assert_alive("after the failed load of %s" % path)
        assert j.widget("cbSelectOriginal")["text"] == path, "the box no longer names %s" % path
        text = j.editor_text("rtbOriginal")
        assert "alpha" not in text, "after the failed load of %s the editor shows a.txt: %r" % (path, text)
        abort = journey.settle(lambda: j.widgets("tbAbort"), lambda shown: not shown)
        assert not abort, "Abort is still on the toolbar after the failed load of %s" % path
        # Back to a good file for the next case.
        load_original(j, a)
        journey.wait_until(lambda: "alpha row two" in j.editor_text("rtbOriginal"), "a.txt loaded again")


journey.run(main)
