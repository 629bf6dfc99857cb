# Report creation of the compare-files window: engine reports and the
# document report, and opening them.
target_sources(kestrane_comparefiles_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/createreport.h ${CMAKE_CURRENT_LIST_DIR}/createreport.cpp)
