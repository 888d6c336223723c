# The MIDI file reader (warnings skipped) and the browser's header description.
tonvale_fuzz(fuzz_midi_reader SOURCE ${CMAKE_CURRENT_LIST_DIR}/midi_reader_fuzz.cpp LIBS core
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/midi)
tonvale_fuzz(fuzz_midi_file_info SOURCE ${CMAKE_CURRENT_LIST_DIR}/midi_file_info_fuzz.cpp
             LIBS core SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/midi)
