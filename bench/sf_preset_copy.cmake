# Copying presets between banks, exporting presets as files and the preset list text.
tonvale_bench(sf_preset_copy SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_preset_copy_bench.cpp
              LIBS sf_edit tonvale_heap_meter)
