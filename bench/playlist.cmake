# Play-list building: a "/**" folder entry over 10,000 MIDI files, the shuffle of 10,000 songs and
# reading a 10,000-line list file.
tonvale_bench(playlist SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_bench.cpp LIBS browser_logic)
