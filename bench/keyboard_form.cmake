# The on-screen keyboard: a full repaint at screen scale 2 with a region and a pressed key, and a
# mouse press and release to the queued notes.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(keyboard_form_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_form_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_keyboard)
endif()
