# "Find" on the event list's track of 200,000 events, and "Replace all" without prompts over
# 10,000 found rows.
tonvale_bench(event_find_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_find_bench.cpp LIBS midi_edit)
