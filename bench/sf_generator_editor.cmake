# The generator editor on a 128-split instrument: loading a split, an envelope apply with its
# commit, and one repaint of the envelope preview.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_generator_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_generator_editor_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
