# The piano roll's paste: 2,000 events x 50 repeats into a 50,000-event track, and the reading
# of a 10 MB clipboard text of 500,000 events.
tonvale_bench(roll_paste_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/roll_paste_bench.cpp LIBS midi_edit)
