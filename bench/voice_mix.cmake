# The voice loop on the example song's voices: nanoseconds per voice-sample per loop.
tonvale_bench(voice_mix_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_mix_bench.cpp LIBS engine)
target_compile_definitions(voice_mix_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
