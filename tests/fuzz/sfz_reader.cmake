tonvale_fuzz(fuzz_sfz_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sfz_reader_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/sfz_seeds)
