# The practice window in the program: showing it, and a range command reaching its edits.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(practice_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/practice_window_bench.cpp
                LIBS tonvale_offscreen_bench_main tonvale_app)
  target_compile_definitions(practice_window_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(practice_window_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
