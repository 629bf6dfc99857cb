# The compare-files window's commands: window hooks and synchronised
# scrolling, find and replace, the computed layout, printing an editor with
# the default-printer switch, and the menus, toolbar and keys that reach
# them.
find_package(Cups REQUIRED)
target_sources(kestrane_comparefiles_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cwindowlist.h ${CMAKE_CURRENT_LIST_DIR}/cwindowlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cwindow.h ${CMAKE_CURRENT_LIST_DIR}/cwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scrollsynchronizer.h ${CMAKE_CURRENT_LIST_DIR}/scrollsynchronizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/findreplace.h ${CMAKE_CURRENT_LIST_DIR}/findreplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmcomparefilesfindreplace.h ${CMAKE_CURRENT_LIST_DIR}/frmcomparefilesfindreplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windowlayout.h ${CMAKE_CURRENT_LIST_DIR}/windowlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dividerlabel.h ${CMAKE_CURRENT_LIST_DIR}/dividerlabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparefileslayout.h ${CMAKE_CURRENT_LIST_DIR}/comparefileslayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modprintrtf.h ${CMAKE_CURRENT_LIST_DIR}/modprintrtf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printerservice.h ${CMAKE_CURRENT_LIST_DIR}/printerservice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modsetdefaultprinter.h ${CMAKE_CURRENT_LIST_DIR}/modsetdefaultprinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparefilescommands.h ${CMAKE_CURRENT_LIST_DIR}/comparefilescommands.cpp)
target_link_libraries(kestrane_comparefiles_window PUBLIC Qt6::PrintSupport Cups::Cups)
