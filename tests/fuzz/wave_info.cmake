# WAVE headers of audio tracks.
tonvale_fuzz(fuzz_wave_info SOURCE ${CMAKE_CURRENT_LIST_DIR}/wave_info_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/wave)
