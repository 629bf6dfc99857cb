# Frame helpers: log, file, string and folder helpers, MRU lists, form
# placement.
kestrane_add_gtest(tst_frame_helpers GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_clsmru.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_modpickfile.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_modstartnewbrowser.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_modutilityfile.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_modutilityform.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_modutilitystring.cpp
  LIBS kestrane_frame)
target_include_directories(tst_frame_helpers PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
