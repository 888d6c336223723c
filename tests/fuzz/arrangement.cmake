# Arrangement files: the MIDI data read back, and every key's read-back.
tonvale_fuzz(fuzz_arrangement_midi SOURCE ${CMAKE_CURRENT_LIST_DIR}/arrangement_midi_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/arrangement)
tonvale_fuzz(fuzz_arrangement_keys SOURCE ${CMAKE_CURRENT_LIST_DIR}/arrangement_keys_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/arrangement)
