# Merging three drum tracks of 20,000 events each into one (tick order, duplicates dropped).
tonvale_bench(track_combine SOURCES ${CMAKE_CURRENT_LIST_DIR}/track_combine_bench.cpp LIBS core)
