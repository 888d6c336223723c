tonvale_fuzz(file_dialogs_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/file_dialogs_fuzz.cpp
             LIBS browser_logic SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/file_dialogs)
