# The MIDI edit model on 100,000 events, in one track and in 16 tracks of 6,250: a note move
# with its undo step, its undo, and a bulk insert of 10,000 events.
tonvale_bench(midi_edit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_edit_bench.cpp LIBS midi_edit tonvale_heap_meter)
