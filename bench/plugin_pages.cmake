# The options' plug-in pages: a grid of 2 000 plug-ins painted whole, and a folder section of
# 500 folders written to the settings file.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(plugin_pages_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_pages_bench.cpp
                LIBS tonvale_offscreen_bench_main options_ui)
endif()
