tonvale_fuzz(chord_file_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/chord_file_fuzz.cpp
             LIBS midi_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/chord_file)
