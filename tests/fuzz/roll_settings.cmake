tonvale_fuzz(roll_settings_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/roll_settings_fuzz.cpp
             LIBS midi_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/roll_settings_seeds)
