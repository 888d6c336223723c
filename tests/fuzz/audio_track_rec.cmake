# Audio tracks bound to any file: the record read from its header, then mapped and mixed.
tonvale_fuzz(fuzz_audio_track_rec SOURCE ${CMAKE_CURRENT_LIST_DIR}/audio_track_rec_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/wave)
