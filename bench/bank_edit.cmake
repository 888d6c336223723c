tonvale_bench(bench_bank_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/bank_edit_bench.cpp LIBS banks tonvale_heap_meter)
