# The wave view on a 10-minute sample: repaints at 1:1, 1:64 and while scrolling, the min/max
# pyramid's build, one cursor step, and the player's load during a looped play.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_wave_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_wave_view_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
