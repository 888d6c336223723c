# The SoundFont editor's folder browser and preset cache.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_browser_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
