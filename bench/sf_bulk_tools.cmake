# The editor's bulk tools: "Add samples in folder", change-all and purge on FluidR3_GM.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sf_bulk_tools SOURCES ${CMAKE_CURRENT_LIST_DIR}/sf_bulk_tools_bench.cpp
                LIBS tonvale_offscreen_bench_main sf_edit_ui)
endif()
