tonvale_bench(engine_tables_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_tables_bench.cpp
              LIBS engine)
