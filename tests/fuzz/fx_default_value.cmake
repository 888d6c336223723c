# A default effect chain value and the default sections of the settings file.
tonvale_fuzz(fx_default_value SOURCE ${CMAKE_CURRENT_LIST_DIR}/fx_default_value_fuzz.cpp
             LIBS vst_chains SEEDS ${CMAKE_CURRENT_LIST_DIR}/fx_default_value_seeds)
