# Copy and paste of the SoundFont editor: every TimGM6mb preset pasted into a new bank, and copy
# items resolved in an open bank.
tonvale_bench(sf_copy_paste SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_copy_paste_bench.cpp
              LIBS sf_edit tonvale_heap_meter)
