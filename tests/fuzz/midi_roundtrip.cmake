# Read, analyse and write a MIDI file twice: both writes give the same bytes. The files that once
# broke the property are replayed as a test of their own.
tonvale_fuzz(fuzz_midi_roundtrip SOURCE ${CMAKE_CURRENT_LIST_DIR}/midi_roundtrip_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/midi)
if(NOT TONVALE_LIBFUZZER)
  add_test(NAME fuzz_replay.fuzz_midi_roundtrip_found
           COMMAND fuzz_midi_roundtrip ${CMAKE_CURRENT_LIST_DIR}/midi_roundtrip_seeds)
  set_tests_properties(fuzz_replay.fuzz_midi_roundtrip_found PROPERTIES SKIP_RETURN_CODE 77
                                                                       TIMEOUT 120)
endif()
