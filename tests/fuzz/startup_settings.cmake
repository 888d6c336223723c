# Settings files as start-up reads them: visit dates, the settings table, window coordinates,
# serial-port rates and the folder keys.
tonvale_fuzz(fuzz_startup_settings SOURCE ${CMAKE_CURRENT_LIST_DIR}/startup_settings_fuzz.cpp
             LIBS app_startup SEEDS ${CMAKE_CURRENT_LIST_DIR}/startup_settings_seeds)
