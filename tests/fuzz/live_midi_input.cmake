# Live MIDI input: any messages from two input ports into a running live engine.
tonvale_fuzz(fuzz_live_midi_input SOURCE ${CMAKE_CURRENT_LIST_DIR}/live_midi_input_fuzz.cpp
             LIBS engine SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/live_midi_input)
