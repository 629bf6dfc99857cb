# Start-up, command line and main window. The process tests start the
# program itself, so it is built first.
kestrane_add_gtest(tst_frame_startup GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startupfixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tst_commandline.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_startupbatch.cpp
  LIBS kestrane_frame)
if(TARGET kestrane)
  add_dependencies(tst_frame_startup kestrane)
endif()
