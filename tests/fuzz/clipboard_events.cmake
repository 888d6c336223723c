# Any text on the clipboard as the piano roll's paste reads it.
tonvale_fuzz(clipboard_events SOURCE ${CMAKE_CURRENT_LIST_DIR}/clipboard_events_fuzz.cpp
             LIBS midi_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/clipboard_events)
