tonvale_bench(render_effects_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_effects_bench.cpp LIBS engine)
target_compile_definitions(render_effects_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
