# The piano roll's mouse editing on a 100 000-note song (16 tracks and one track): a note move's
# press and release with its undo step, one drag step, a rectangle over the whole song.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(piano_roll_edit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/piano_roll_edit_bench.cpp
                LIBS midi_edit_ui tonvale_offscreen_bench_main)
endif()
