# Taking a MIDI input recording into the song: 16 channels of 50,000 recorded events mixed
# into 16 tracks of 50,000 events (undo steps, conversion, merge and the song's analysis).
tonvale_bench(recorded_events_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/recorded_events_bench.cpp LIBS midi_edit)
