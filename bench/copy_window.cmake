# The multi-track copy window: moving 20,000 selected events within a 100,000-event track, and
# the overview of 64 tracks x 10,000 notes at 1600 x 2048 px, a zoom change with 2,000 lyric
# labels and one play-mark move without scrolling.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(copy_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_window_bench.cpp
                LIBS tonvale_offscreen_bench_main midi_edit_ui)
endif()
