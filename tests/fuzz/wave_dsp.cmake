# The wave editor's stored equalizer presets and its pitch analysis of any sample data.
tonvale_fuzz(wave_dsp_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/wave_dsp_fuzz.cpp LIBS sf_edit
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/wave_dsp)
