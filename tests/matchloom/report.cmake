# Engine report tests (included from this folder's CMakeLists.txt).
kestrane_add_gtest(tst_matchloom_report
  SOURCES tst_report.cpp tst_report_lines.cpp tst_report_words.cpp tst_reportsupport.h tst_controlsupport.h
  LIBS Matchloom kestrane_platform Qt6::Core Qt6::Test)

# Black-box: every report written through comcall, the HTML ones checked
# for well-formed markup.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(TARGET comcall AND Python3_Interpreter_FOUND)
  add_test(NAME matchloom_report_comcall
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tst_report_comcall.sh
            $<TARGET_FILE:comcall> ${KESTRANE_COMPONENT_DIR} ${Python3_EXECUTABLE}
            ${CMAKE_CURRENT_SOURCE_DIR}/tst_report_htmlcheck.py)
  set_tests_properties(matchloom_report_comcall PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;TZ=UTC")
endif()
