# The voice start: a two-zone note built and counted.
tonvale_bench(create_wave_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/create_wave_bench.cpp LIBS engine)
