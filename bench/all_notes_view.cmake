# The mini all-notes view: one picture of a 100 000-note song at 1600 x 120 px.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(all_notes_view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/all_notes_view_bench.cpp
                LIBS tonvale_offscreen_bench_main player_ui)
endif()
