# Engine control tests (included from this folder's CMakeLists.txt).
kestrane_add_gtest(tst_matchloom_control
  SOURCES tst_control.cpp tst_control_folders.cpp tst_control_com.cpp tst_controlsupport.h
  LIBS Matchloom kestrane_com kestrane_platform Qt6::Core Qt6::Test)
target_compile_definitions(tst_matchloom_control PRIVATE
  MATCHLOOM_COMPONENT_DIR="${KESTRANE_COMPONENT_DIR}")
add_dependencies(tst_matchloom_control MatchloomPlugin)

# Black-box: the control created and driven by comcall, as a host would.
if(TARGET comcall)
  add_test(NAME matchloom_control_comcall
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tst_control_comcall.sh
            $<TARGET_FILE:comcall> ${KESTRANE_COMPONENT_DIR})
  set_tests_properties(matchloom_control_comcall PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;TZ=UTC")
endif()

# Property pages and About box (widgets, offscreen).
kestrane_add_gtest(tst_matchloom_control_pages
  SOURCES tst_control_pages.cpp
  LIBS Matchloom Qt6::Widgets Qt6::Test
  GUI)
