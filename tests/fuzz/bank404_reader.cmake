tonvale_fuzz(fuzz_bank404_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/bank404_reader_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/bank404_seeds)
