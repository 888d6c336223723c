# The ID3v2 tag of an MP3 file that gets the lyrics frame.
tonvale_fuzz(fuzz_sylt_insert SOURCE ${CMAKE_CURRENT_LIST_DIR}/sylt_insert_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/mp3)
