tonvale_fuzz(fuzz_sf2_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sf2_reader_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/sf2)
