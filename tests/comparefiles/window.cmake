# Compare-files window tests: window life, the comparison driver and the
# All In One view, with the real engine.
kestrane_add_gtest(tst_comparefiles_window GUI
  SOURCES
    tst_windowfixture.h
    tst_window.cpp
    tst_allinone.cpp
  LIBS kestrane_comparefiles_window)
target_compile_definitions(tst_comparefiles_window PRIVATE
  KESTRANE_QUICKSTART_RTF="${KESTRANE_QUICKSTART_RTF}")

# Not a test: opens a window on two sample documents under the screen given
# and saves a picture of it (docs/screenshots/allinone.png).
add_executable(tst_windowshot tst_windowshot.cpp)
target_link_libraries(tst_windowshot PRIVATE kestrane_comparefiles_window Qt6::Widgets)
set_target_properties(tst_windowshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
