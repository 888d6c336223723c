# The piano roll's batch commands on big songs: the quantize of a 100,000-note track and the
# stretch of a 16-track song of 500,000 events, each with its undo copies.
tonvale_bench(roll_transforms_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/roll_transforms_bench.cpp
              LIBS midi_edit)
