# The beat-time table: a 20,000-beat build with 5,000 tempo events, a call on a built table,
# and the fade-out start found on it.
tonvale_bench(beat_time_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/beat_time_table_bench.cpp
              LIBS player)
