# Batch runs and the automation class, driven through the program itself.
if(NOT TARGET kestrane_batch)
  return()
endif()
kestrane_add_gtest(tst_frame_batch GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_batchfixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tst_batch.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_automation.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_batchreport.cpp
  LIBS kestrane_batch Qt6::DBus)
add_dependencies(tst_frame_batch kestrane)
