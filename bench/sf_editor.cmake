# The SoundFont editor window: FluidR3_GM opened into an empty tab, its Presets branch rebuilt.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_editor_bench.cpp
                LIBS sf_edit_ui tonvale_heap_meter)
endif()

# Undo and the tree click on FluidR3_GM.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_editor_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_editor_undo_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()

# Add Samples and the new-splits dialog.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_editor_new_items SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_editor_new_items_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
