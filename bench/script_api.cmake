# The script API's event iterator: a script sets the velocity of every note of a 200,000-event
# track, the re-sort of UpdateTrack included.
tonvale_bench(script_api_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_api_bench.cpp
              LIBS options_logic script core)
