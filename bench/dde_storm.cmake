tonvale_bench(bench_dde_storm SOURCES ${CMAKE_CURRENT_LIST_DIR}/dde_storm_bench.cpp LIBS platform)
