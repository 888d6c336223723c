# The value splitter of the plug-in lists' settings sections.
tonvale_fuzz(vst_ini_value SOURCE ${CMAKE_CURRENT_LIST_DIR}/vst_ini_value_fuzz.cpp LIBS vst_registry
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/vst_ini_value_seeds)
