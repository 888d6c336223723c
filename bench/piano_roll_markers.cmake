# The roll's marker list with 2 000 markers: its repaint, and a sorted add with the roll's list
# and a second list (as the Synth Rack's) refreshed.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(piano_roll_markers_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/piano_roll_markers_bench.cpp
                LIBS tonvale_offscreen_bench_main midi_edit_ui)
endif()
