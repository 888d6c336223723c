tonvale_fuzz(fuzz_gig_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/gig_reader_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/gig_seeds)
