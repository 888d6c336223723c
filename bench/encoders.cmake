# Song renders to encoded files against the WAV render, and the lyrics frame insertion.
tonvale_bench(encoders_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoders_bench.cpp LIBS engine)
target_compile_definitions(encoders_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
