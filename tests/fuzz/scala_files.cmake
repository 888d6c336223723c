tonvale_fuzz(scala_scale_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/scala_scale_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/scala_scale)
tonvale_fuzz(scala_key_map_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/scala_key_map_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/scala_key_map)
tonvale_fuzz(tuning_sections_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/tuning_sections_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/tuning_sections)
