# Read, analyse and write a MIDI file twice: both writes give the same bytes.
tonvale_fuzz(fuzz_midi_roundtrip SOURCE ${CMAKE_CURRENT_LIST_DIR}/midi_roundtrip_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/midi)
