# "Edit track"'s Move with Merge over 16 tracks of 30,000 events each (target: under 100 ms).
tonvale_bench(event_shift_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_shift_bench.cpp LIBS midi_edit)
