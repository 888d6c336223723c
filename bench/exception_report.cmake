if(TARGET options_support)
  tonvale_bench(bench_exception_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/exception_report_bench.cpp
                LIBS options_support)
endif()
