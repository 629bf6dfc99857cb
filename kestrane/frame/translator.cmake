# Translator, language dialog, notice prompt, About box and the version
# record (its numbers come from the project version).
target_sources(kestrane_frame PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/versioninfo.h ${CMAKE_CURRENT_LIST_DIR}/versioninfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modtranslate.h ${CMAKE_CURRENT_LIST_DIR}/modtranslate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmlanguage.h ${CMAKE_CURRENT_LIST_DIR}/frmlanguage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmpromptwithdisableoption.h ${CMAKE_CURRENT_LIST_DIR}/frmpromptwithdisableoption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmabout.h ${CMAKE_CURRENT_LIST_DIR}/frmabout.cpp)
set(_kestrane_patch ${PROJECT_VERSION_PATCH})
if(_kestrane_patch STREQUAL "")
  set(_kestrane_patch 0)
endif()
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/versioninfo.cpp PROPERTIES COMPILE_DEFINITIONS
  "KESTRANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};KESTRANE_VERSION_MINOR=${PROJECT_VERSION_MINOR};KESTRANE_VERSION_PATCH=${_kestrane_patch}")
