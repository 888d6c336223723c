# The event list on a track of 200,000 events: building its rows with the note-off rows, one
# cell's text, and the text export of every row.
tonvale_bench(event_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_list_bench.cpp LIBS midi_edit)
