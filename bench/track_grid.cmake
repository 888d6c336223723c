# The track grid with 255 tracks: a full repaint, and one activity notification.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(track_grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/track_grid_bench.cpp
                LIBS tonvale_offscreen_bench_main player_ui)
endif()
