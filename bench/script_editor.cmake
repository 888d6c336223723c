# The script editor: LoadFiles over 200 scripts, and a 10 000-line script opened with its
# colouring.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(script_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_editor_bench.cpp
                LIBS tonvale_offscreen_bench_main options_ui)
endif()
