"""A first start under a German locale asks for the language: with no
[Language] in Kestrane.INI the Language dialog shows before the main window;
cancelling it keeps English, which is saved."""

import journey


def main(j):
    assert not j.read_ini(), "the journey starts without Kestrane.INI"
    j.start(lang="de_DE.UTF-8")
    shown = journey.wait_until(lambda: j.widgets("frmLanguage") or j.widgets("frmMainMDI"),
                               "the Language dialog or the main window", timeout=20)
    assert shown[0]["name"] == "frmLanguage", "the main window came up without asking for the language"
    assert j.modal() == "frmLanguage", "the Language dialog is not the modal window"
    j.key("Escape")
    j.wait_widget("frmMainMDI", timeout=20)
    language = j.read_ini().get("Language", {})
    assert language.get("Language_Code") == "English", "Language section after Cancel: %r" % language


journey.run(main)
