# The sound-file manager's folder search and the group-file editor's save.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sound_file_manager_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_file_manager_bench.cpp
                LIBS tonvale_offscreen_bench_main banks_ui)
endif()
