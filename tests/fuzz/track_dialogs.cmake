tonvale_fuzz(track_order_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/track_order_fuzz.cpp
             LIBS midi_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/track_order)
tonvale_fuzz(recorded_events_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/recorded_events_fuzz.cpp
             LIBS midi_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/recorded_events)
