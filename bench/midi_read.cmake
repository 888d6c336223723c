# Reading a large generated format-1 MIDI file.
tonvale_bench(bench_midi_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/midi_read_bench.cpp
              LIBS core tonvale_test_support)
