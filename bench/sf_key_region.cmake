# The key-region editor on a 128-split instrument: a keyboard-picture repaint and a distribution
# of every zone over all keys with the splits grid refreshed after each zone.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_key_region SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_key_region_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
