tonvale_fuzz(fuzz_group_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/group_file_fuzz.cpp
             LIBS banks tonvale_test_support SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/group)
