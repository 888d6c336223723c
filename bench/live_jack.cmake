# The live engine on the low-latency output (a JACK dummy server, 256 frames at 44.1 kHz): the
# render time of one 256-frame block with 64 voices as a share of the period, and the periods
# from a MIDI-input note-on to its sound.
tonvale_bench(live_jack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_jack_bench.cpp LIBS engine)
