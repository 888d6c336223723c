tonvale_fuzz(arr_head_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/arr_head_fuzz.cpp
             LIBS browser_logic SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/arr_head)
