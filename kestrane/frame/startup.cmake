# Start-up, command line, main window, document-window registry, please-wait
# window; the help pages are copied next to the program.
target_sources(kestrane_frame PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/modmain.h ${CMAKE_CURRENT_LIST_DIR}/modmain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modparsecommandline.h ${CMAKE_CURRENT_LIST_DIR}/modparsecommandline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmmainmdi.h ${CMAKE_CURRENT_LIST_DIR}/frmmainmdi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmpleasewait.h ${CMAKE_CURRENT_LIST_DIR}/frmpleasewait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentwindowregistry.h ${CMAKE_CURRENT_LIST_DIR}/documentwindowregistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standindocumentwindow.h ${CMAKE_CURRENT_LIST_DIR}/standindocumentwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hookedwindows.h ${CMAKE_CURRENT_LIST_DIR}/hookedwindows.cpp)

set(_kestrane_help_pages
  ${CMAKE_CURRENT_LIST_DIR}/../help/Kestrane.html
  ${CMAKE_CURRENT_LIST_DIR}/../help/languages.html)
set(_kestrane_help_outputs)
foreach(_page ${_kestrane_help_pages})
  get_filename_component(_name ${_page} NAME)
  set(_out ${CMAKE_BINARY_DIR}/bin/help/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_page} ${_out}
    DEPENDS ${_page}
    COMMENT "Help page ${_name}")
  list(APPEND _kestrane_help_outputs ${_out})
endforeach()
add_custom_target(kestrane_help ALL DEPENDS ${_kestrane_help_outputs})
