# The piano roll: a full repaint of a 1600 x 900 roll, the overview image and the ruler of a
# 100 000-note song.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(piano_roll_view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/piano_roll_view_bench.cpp
                LIBS midi_edit_ui)
endif()
