tonvale_fuzz(fuzz_wav_import SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/wav_import_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/wav_import_seeds)
