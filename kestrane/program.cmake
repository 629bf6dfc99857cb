# The Kestrane executable.
add_executable(kestrane ${CMAKE_CURRENT_LIST_DIR}/frame/main.cpp)
target_link_libraries(kestrane PRIVATE kestrane_frame Qt6::Widgets)
if(TARGET kestrane_help)
  add_dependencies(kestrane kestrane_help)
endif()
