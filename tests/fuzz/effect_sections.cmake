tonvale_fuzz(effect_sections_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/effect_sections_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/effect_sections)
