# The answer of a plug-in library's probe, as the child process wrote it.
tonvale_fuzz(probe_answer SOURCE ${CMAKE_CURRENT_LIST_DIR}/probe_answer_fuzz.cpp LIBS vst_core
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/probe_answer_seeds)
