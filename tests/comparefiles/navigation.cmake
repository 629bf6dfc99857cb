# Compare-files window tests: the Side By Side view, the difference list,
# navigation and the editor commands, with the real engine.
kestrane_add_gtest(tst_comparefiles_navigation GUI
  SOURCES
    tst_windowfixture.h
    tst_navigationfixture.h
    tst_sidebyside.cpp
    tst_navigation.cpp
    tst_navigationeditor.cpp
  LIBS kestrane_comparefiles_window)
