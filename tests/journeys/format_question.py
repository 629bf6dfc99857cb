"""On a profile that has not seen it, a refresh of two presentations first
asks whether to remove formatting, in a box of its own on the screen, before
anything is loaded; answered, it is not asked again."""

import journey


def name_box(j, box, path):
    j.click_widget(j.widget(box), dx=20)
    j.key("ctrl+a")
    j.type(path)


def box_texts(j):
    """The texts of the labels of every window on show."""
    return [w.get("text", "") for top in j.state()["windows"] for w in top if w["class"] == "QLabel"]


def main(j):
    first = j.write_file("deck1.pptx", b"PK\x03\x04 no presentation")
    second = j.write_file("deck2.pptx", b"PK\x03\x04 no presentation either")
    j.start()
    j.wait_widget("frmCompareFiles")
    j.activate()
    name_box(j, "cbSelectOriginal", first)
    name_box(j, "cbSelectModified", second)
    j.key("F5")
    question = "When comparing PPT, it is best to remove formatting"
    journey.wait_until(lambda: any(t.startswith(question) for t in box_texts(j)), "the formatting question",
                       timeout=30)
    # "No": the documents load as they are and fail (they are no
    # presentations); the box that tells it is answered.
    answered = []

    def load_told():
        answered.extend(j.dismiss_modals())
        return len(answered) >= 2  # the question, then the failure

    journey.wait_until(load_told, "the failed load to be told", timeout=90)
    j.assert_alive("after the refresh")
    j.key("F5")
    # The next box is the failure again, never the question.
    box = journey.wait_until(lambda: j.modal() and box_texts(j), "the second refresh's box", timeout=90)
    assert not any(t.startswith(question) for t in box), "the formatting question came again: %r" % box
    j.dismiss_modals()


journey.run(main)
