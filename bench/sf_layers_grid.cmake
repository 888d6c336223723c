# The layers grid on a 200-layer preset: refill and a full repaint, one cell commit with its
# refreshes.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_layers_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_layers_grid_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
