if(TARGET options_support)
  tonvale_bench(bench_update_check SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_check_bench.cpp
                LIBS options_support)
endif()
