# Audio tracks: any bytes as a mapped track file with any header values.
tonvale_fuzz(fuzz_audio_track SOURCE ${CMAKE_CURRENT_LIST_DIR}/audio_track_fuzz.cpp LIBS engine
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/audio_track)
