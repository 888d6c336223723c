tonvale_fuzz(plugin_folders_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/plugin_folders_fuzz.cpp
             LIBS options_logic SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/plugin_folders)
