tonvale_fuzz(arrangement_programs_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/arrangement_programs_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/arrangement_programs_seeds)
