tonvale_bench(bench_sfz_open SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfz_open_bench.cpp LIBS banks)
