# The wave editor's loop tools without windows: smoothing the loop of a 10 s 44.1 kHz sample
# (target 5 ms) and deleting leading silence of a 10-minute sample (target 50 ms).
tonvale_bench(sf_loop_tools SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_loop_tools_bench.cpp LIBS sf_edit)
