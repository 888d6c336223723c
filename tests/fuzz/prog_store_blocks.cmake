# Stored plug-in programs: any bytes as the INI text that holds them.
tonvale_fuzz(prog_store_blocks SOURCE ${CMAKE_CURRENT_LIST_DIR}/prog_store_blocks_fuzz.cpp
             LIBS vst_core SEEDS ${CMAKE_CURRENT_LIST_DIR}/prog_store_seeds)
