# The follow step: a cycle that walks 1,000 due events, an idle cycle, and the karaoke layout of
# 5,000 syllables.
tonvale_bench(follow SOURCES ${CMAKE_CURRENT_LIST_DIR}/follow_bench.cpp LIBS engine midi_edit)
