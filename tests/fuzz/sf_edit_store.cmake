# The SoundFont editor's stored history entries and window coordinates.
tonvale_fuzz(sf_edit_store_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/sf_edit_store_fuzz.cpp
             LIBS sf_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/sf_edit_store)
