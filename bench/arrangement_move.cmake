# Arrangements moved to a new arrangement folder: 10,000 files from 100 subfolders.
tonvale_bench(arrangement_move_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/arrangement_move_bench.cpp
              LIBS options_logic)
