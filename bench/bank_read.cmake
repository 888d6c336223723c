tonvale_bench(bench_bank_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/bank_read.cpp LIBS banks tonvale_heap_meter)
