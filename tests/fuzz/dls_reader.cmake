tonvale_fuzz(fuzz_dls_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dls_reader_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/dls_seeds)
