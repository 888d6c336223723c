# The single-instance hand-over: everything one client of the instance socket sent.
tonvale_fuzz(fuzz_single_instance SOURCE ${CMAKE_CURRENT_LIST_DIR}/single_instance_fuzz.cpp
             LIBS platform SEEDS ${CMAKE_CURRENT_LIST_DIR}/single_instance_seeds)
