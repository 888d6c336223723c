# Opening a song from an arrangement of any content.
tonvale_fuzz(fuzz_open_arrangement SOURCE ${CMAKE_CURRENT_LIST_DIR}/open_arrangement_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/open_arrangement)
