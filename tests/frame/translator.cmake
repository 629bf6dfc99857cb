# Translator, language files, language dialog, notice prompt and About box.
kestrane_add_gtest(tst_translator GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_translatorfixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tst_translator.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tst_translatorforms.cpp
  LIBS kestrane_frame)
