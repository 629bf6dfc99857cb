# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

option(KESTRANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KESTRANE_WERROR "Treat warnings as errors" OFF)

if(KESTRANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Source paths relative to the tree so a fresh clone in another folder
# reuses the compiler cache.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# Warnings and Qt definitions for our own code: every target links this
# (the platform library passes it on to whatever links the platform).
add_library(kestrane_build INTERFACE)
target_compile_options(kestrane_build INTERFACE -Wall -Wextra -Wno-unused-parameter
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<BOOL:${KESTRANE_WERROR}>:-Werror>)
target_compile_definitions(kestrane_build INTERFACE
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_CAST_TO_ASCII
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  QT_NO_KEYWORDS)

# kestrane_add_gtest(<name> SOURCES ... LIBS ... [GUI])
# One test executable per subsystem; GUI tests get a QApplication, others a
# QCoreApplication, both made by the shared test main.
function(kestrane_add_gtest name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE kestrane_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE kestrane_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} kestrane_build GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KESTRANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KESTRANE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;TZ=UTC")
endfunction()
