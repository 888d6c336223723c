# The piano roll's chord file of 1,000 chords read, and a keyboard-strip press queuing its note
# on a running live engine.
tonvale_bench(piano_roll_chords_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/piano_roll_chords_bench.cpp
              LIBS midi_edit_ui)
