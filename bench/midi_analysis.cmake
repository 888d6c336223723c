# Track analysis and the MIDI file writer on a 16 x 50,000-note song.
tonvale_bench(midi_analysis SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_analysis_bench.cpp LIBS core)
