tonvale_bench(bench_sf2_write SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf2_write_bench.cpp LIBS banks tonvale_heap_meter)
