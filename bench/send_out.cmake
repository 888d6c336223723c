tonvale_bench(send_out_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/send_out_bench.cpp LIBS engine)
