tonvale_fuzz(playlist_file_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/playlist_file_fuzz.cpp
             LIBS browser_logic SEEDS ${CMAKE_CURRENT_LIST_DIR}/playlist_file_seeds)
