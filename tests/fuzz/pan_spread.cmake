# The [Pan spread] keys of the settings file: any bytes as the file.
tonvale_fuzz(fuzz_pan_spread SOURCE ${CMAKE_CURRENT_LIST_DIR}/pan_spread_fuzz.cpp LIBS player
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/pan_spread)
