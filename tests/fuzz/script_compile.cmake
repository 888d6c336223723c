tonvale_fuzz(script_compile SOURCE ${CMAKE_CURRENT_LIST_DIR}/script_compile.cpp LIBS script
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/script)
