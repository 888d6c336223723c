# The arrangement caches over 1,000 arrangements of 200 KB each.
tonvale_bench(find_arr_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_arr_files_bench.cpp LIBS core)
