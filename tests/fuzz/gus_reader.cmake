tonvale_fuzz(fuzz_gus_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/gus_reader_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/gus_seeds)
