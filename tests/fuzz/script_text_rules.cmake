tonvale_fuzz(script_text_rules_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/script_text_rules_fuzz.cpp
             LIBS script SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/script)
