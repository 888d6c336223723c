tonvale_fuzz(fuzz_group_rows SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/group_rows_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/group)
