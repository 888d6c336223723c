# The wave editor page: loading a FluidR3_GM sample, loading a 10-minute sample read from disk,
# and replacing that sample's and its partner's wave data through the bank gate.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_wave_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_wave_edit_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui tonvale_test_support)
endif()
