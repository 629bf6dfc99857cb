# The Kestrane executable. Document windows whose modules are part of the
# build replace their stand-ins.
add_executable(kestrane ${CMAKE_CURRENT_LIST_DIR}/frame/main.cpp)
target_link_libraries(kestrane PRIVATE kestrane_frame Qt6::Widgets)
if(TARGET kestrane_comparefiles_window)
  target_link_libraries(kestrane PRIVATE kestrane_comparefiles_window)
  target_compile_definitions(kestrane PRIVATE KESTRANE_WITH_COMPAREFILES_WINDOW)
endif()
if(TARGET kestrane_help)
  add_dependencies(kestrane kestrane_help)
endif()
