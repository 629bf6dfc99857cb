# The compare-files window's Side By Side view, difference navigation and
# editor commands.
target_sources(kestrane_comparefiles_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/viewformat.h ${CMAKE_CURRENT_LIST_DIR}/viewformat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebysideview.h ${CMAKE_CURRENT_LIST_DIR}/sidebysideview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmcomparefilesgoto.h ${CMAKE_CURRENT_LIST_DIR}/frmcomparefilesgoto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigationcontrols.h ${CMAKE_CURRENT_LIST_DIR}/navigationcontrols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spinscrollbox.h ${CMAKE_CURRENT_LIST_DIR}/spinscrollbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editorcommands.h ${CMAKE_CURRENT_LIST_DIR}/editorcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attachnavigation.h ${CMAKE_CURRENT_LIST_DIR}/attachnavigation.cpp)
