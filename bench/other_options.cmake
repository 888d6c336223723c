# The song options: their keys loaded and saved, and an initial-silence change on a large song.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(other_options_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/other_options_bench.cpp
                LIBS tonvale_offscreen_bench_main tonvale_app tonvale_test_support)
  target_compile_definitions(other_options_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(other_options_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
