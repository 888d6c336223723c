# The wave editor's sound tools without windows: the pitch analysis of 131072 values (target
# 20 ms), the equalizer on 10 s at 44.1 kHz (target 60 ms) and the pitch change of 10 s one
# key up (target 50 ms).
tonvale_bench(sf_wave_dsp SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_wave_dsp_bench.cpp LIBS sf_edit)
