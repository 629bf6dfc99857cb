# Compare-files window command tests: hooks and synchronised scrolling,
# find and replace, layout, printing and the default-printer switch, and
# the window's commands.
kestrane_add_gtest(tst_comparefiles_commands GUI
  SOURCES
    tst_syncscroll.cpp
    tst_findreplace.cpp
    tst_layout.cpp
    tst_print.cpp
    tst_windowfixture.h
    tst_commands.cpp
  LIBS kestrane_comparefiles_window)
