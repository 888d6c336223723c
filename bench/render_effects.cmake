tonvale_bench(render_effects_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_effects_bench.cpp LIBS engine)
