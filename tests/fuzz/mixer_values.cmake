tonvale_fuzz(mixer_values_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/mixer_values_fuzz.cpp LIBS player
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/mixer_values)
