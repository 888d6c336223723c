# The override editor's program tree and "Close", and the track grid's "Sound File" menu.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(override_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/override_editor_bench.cpp
                LIBS tonvale_offscreen_bench_main tonvale_app tonvale_test_support)
  target_compile_definitions(override_editor_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(override_editor_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
