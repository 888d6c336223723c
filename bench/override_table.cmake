# The override table with real banks: reading it, and a lookup through the bank tree.
tonvale_bench(override_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/override_table_bench.cpp LIBS banks)
