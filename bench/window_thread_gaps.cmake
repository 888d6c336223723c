# The window thread while the example song plays to the speakers in real time with the level
# meters and the player piano showing: the longest gap of a 1 ms timer (budget 20 ms).
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(window_thread_gaps_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_thread_gaps_bench.cpp
                LIBS tonvale_offscreen_bench_main tonvale_app)
  target_compile_definitions(window_thread_gaps_bench
                             PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(window_thread_gaps_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
