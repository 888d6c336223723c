tonvale_bench(render_extras_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_extras_bench.cpp
              LIBS engine)
