# Arrangements holding the MIDI data of a 16 x 50,000-note song: save and read back.
tonvale_bench(arrangement SOURCES ${CMAKE_CURRENT_LIST_DIR}/arrangement_bench.cpp LIBS core)
