# Frame helpers: process-wide flags, log, file/string/folder helpers, MRU
# lists and form placement.
target_sources(kestrane_frame PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/globals.h ${CMAKE_CURRENT_LIST_DIR}/globals.cpp)
