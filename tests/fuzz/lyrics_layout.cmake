# The karaoke layout over lyric texts and chords as a MIDI file brings them, and the saved
# window place's number pairs.
tonvale_fuzz(lyrics_layout SOURCE ${CMAKE_CURRENT_LIST_DIR}/lyrics_layout_fuzz.cpp
             LIBS midi_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/lyrics_layout)
