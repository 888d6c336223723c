# The live engine on one worker at 44.1 kHz on the instant null device: a 1024-frame block with
# 128 and 512 sounding voices, the linear-interpolation voice loop, heap allocations on the
# engine thread and the blocks from a queued note-on to its sound.
tonvale_bench(live_engine_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_engine_bench.cpp
              LIBS engine tonvale_heap_meter)
