# The piano roll moved by the user on a 100 000-note song: a zoom step with its repaint, a drag
# step of the overview's region and a wheel step.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(piano_roll_nav_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/piano_roll_nav_bench.cpp
                LIBS tonvale_offscreen_bench_main midi_edit_ui)
endif()
