"""The names a batch run keeps are the ones the user can open again: after
`kestrane /M <a name that is not UTF-8> /S ./new.txt /X /G`, the next start
offers the first file by its own folder (its odd byte written %E9) and the
second by its whole path, and F5 loads both."""

import os
import subprocess

import journey


def main(j):
    odd = os.path.join(os.fsencode(j.files), b"caf\xe9.txt")
    with open(odd, "wb") as f:
        f.write(b"the odd name\none\n")
    new = j.write_file("new.txt", "the new file\ntwo\n")
    # The batch run, from the documents' folder.
    batch = j.start(args=[b"/M", odd, b"/S", b"./new.txt", b"/X", b"/G"], wait_window=False)
    try:
        batch.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise journey.JourneyFailed("the batch run did not end")

    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()
    kept = j.files + "/caf%E9.txt"
    original = journey.settle(lambda: j.widget("cbSelectOriginal")["text"], lambda text: text == kept)
    assert original == kept, "the original file box offers %r, not %r" % (original, kept)
    modified = j.widget("cbSelectModified")["text"]
    assert modified == new, "the modified file box offers %r, not %r" % (modified, new)

    j.click_widget(j.widget("cbSelectOriginal"), dx=20)
    j.key("F5")
    journey.wait_until(lambda: "the odd name" in j.editor_text("rtbOriginal")
                       and "the new file" in j.editor_text("rtbModified"), "both files loaded", timeout=20)
    assert j.modal() is None, "a box came up: %s" % j.modal()
    j.assert_alive()


journey.run(main)
