tonvale_bench(bench_pool_update SOURCES ${CMAKE_CURRENT_LIST_DIR}/pool_update_bench.cpp LIBS banks)
