# The compare-files window: window life, comparison driver, All In One view
# and difference navigation. It drives the engine control directly and
# uses the frame's helpers and translator.
add_library(kestrane_comparefiles_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/differencetexts.h ${CMAKE_CURRENT_LIST_DIR}/differencetexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmcomparefiles.h ${CMAKE_CURRENT_LIST_DIR}/frmcomparefiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparisondriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allinoneview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/differencenavigation.cpp)
target_include_directories(kestrane_comparefiles_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrane_comparefiles_window
  PUBLIC kestrane_comparefiles kestrane_frame kestrane_loading Matchloom
  PRIVATE kestrane_com Qt6::Widgets)

# The quick-start document the window opens with, beside the program.
set(KESTRANE_QUICKSTART_RTF ${CMAKE_CURRENT_LIST_DIR}/Kestrane_QuickStart_English.rtf
    CACHE INTERNAL "English quick-start document")
configure_file(${KESTRANE_QUICKSTART_RTF} ${CMAKE_BINARY_DIR}/bin/Kestrane_QuickStart_English.rtf COPYONLY)
