# Batch runs and the automation class on the session bus. They drive the
# compare-files window, so they form a library of their own beside the
# frame, which the program links.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/kestrane/comparefiles/window.cmake)
  return()
endif()
add_library(kestrane_batch STATIC
  ${CMAKE_CURRENT_LIST_DIR}/modbatch.h ${CMAKE_CURRENT_LIST_DIR}/modbatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clskestrane.h ${CMAKE_CURRENT_LIST_DIR}/clskestrane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clskestraneadaptor.h ${CMAKE_CURRENT_LIST_DIR}/clskestraneadaptor.cpp)
target_include_directories(kestrane_batch PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrane_batch PUBLIC kestrane_frame kestrane_comparefiles_window Matchloom Qt6::DBus)

# The session bus starts the program for a client through this file; copy
# it into ~/.local/share/dbus-1/services/ to use the build (docs/automation.md).
set(KESTRANE_PROGRAM ${CMAKE_BINARY_DIR}/bin/kestrane)
configure_file(${PROJECT_SOURCE_DIR}/kestrane/dbus/org.kestrane.Kestrane.service.in
  ${CMAKE_BINARY_DIR}/share/dbus-1/services/org.kestrane.Kestrane.service @ONLY)

# The program target is made after this folder; link it once it exists.
function(_kestrane_link_batch)
  if(TARGET kestrane)
    target_link_libraries(kestrane PRIVATE kestrane_batch)
    target_compile_definitions(kestrane PRIVATE KESTRANE_WITH_BATCH)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}/kestrane CALL _kestrane_link_batch)
