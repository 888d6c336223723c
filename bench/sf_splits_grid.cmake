# The splits grid on a 128-split instrument: refill and a full repaint, one cell commit with
# its refreshes, and the autosort order.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_splits_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_splits_grid_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
