tonvale_fuzz(fuzz_snapshot_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/snapshot_reader_fuzz.cpp
             LIBS banks SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/snapshot)
