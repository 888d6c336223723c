# The song render benchmark.
tonvale_bench(render_song_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_song_bench.cpp LIBS engine
              tonvale_heap_meter)
target_compile_definitions(render_song_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
