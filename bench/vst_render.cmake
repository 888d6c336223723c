tonvale_bench(vst_render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst_render_bench.cpp LIBS engine)
