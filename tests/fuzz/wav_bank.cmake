tonvale_fuzz(fuzz_wav_bank SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/wav_bank_fuzz.cpp LIBS banks
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/wav)
