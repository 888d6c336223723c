# The Layers grid, and the preset chooser filled and stepped through, on FluidR3_GM.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(preset_pages_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/preset_pages_bench.cpp
                LIBS tonvale_offscreen_bench_main tonvale_app)
  target_compile_definitions(preset_pages_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(preset_pages_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
