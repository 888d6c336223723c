tonvale_fuzz(ini_file_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/ini_file_fuzz.cpp LIBS platform
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/ini_file)
