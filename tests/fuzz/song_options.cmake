tonvale_fuzz(song_options_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/song_options_fuzz.cpp
             LIBS options_logic SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/song_options)
