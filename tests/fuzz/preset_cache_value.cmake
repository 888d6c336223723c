# The SoundFont editor's preset-cache values ("path<bbb:ppp") as read back from its settings.
tonvale_fuzz(preset_cache_value_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/preset_cache_value_fuzz.cpp
             LIBS sf_edit SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/preset_cache_value)
