tonvale_bench(bench_bank_waves SOURCES ${CMAKE_CURRENT_LIST_DIR}/bank_waves_bench.cpp LIBS banks tonvale_heap_meter)
