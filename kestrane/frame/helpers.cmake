# Frame helpers: process-wide flags, log, file/string/folder helpers, MRU
# lists and form placement.
target_sources(kestrane_frame PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/globals.h ${CMAKE_CURRENT_LIST_DIR}/globals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clsmru.h ${CMAKE_CURRENT_LIST_DIR}/clsmru.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modpickfile.h ${CMAKE_CURRENT_LIST_DIR}/modpickfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modpickfolder.h ${CMAKE_CURRENT_LIST_DIR}/modpickfolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modstartnewbrowser.h ${CMAKE_CURRENT_LIST_DIR}/modstartnewbrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modutilityfile.h ${CMAKE_CURRENT_LIST_DIR}/modutilityfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modutilityfilesystemobject.h ${CMAKE_CURRENT_LIST_DIR}/modutilityfilesystemobject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modutilityform.h ${CMAKE_CURRENT_LIST_DIR}/modutilityform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modutilitystring.h ${CMAKE_CURRENT_LIST_DIR}/modutilitystring.cpp)
