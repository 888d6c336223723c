# The note-rendering workers' voice loop: voice-samples per second per interpolation and layout,
# worker scaling and heap allocations per piece.
tonvale_bench(voice_loop_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_loop_bench.cpp
              LIBS engine tonvale_heap_meter)
