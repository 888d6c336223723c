tonvale_fuzz(practice_shortcuts_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/practice_shortcuts_fuzz.cpp
             LIBS player SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/practice_shortcuts)
