# The modulator editors: drawing the 16 curve areas, filling the modulator list and the
# default-modulator look-up.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_modulators SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_modulators_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
