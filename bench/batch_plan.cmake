# The advanced play list: reading and planning a job of 1,000 songs in 10 variations each.
tonvale_bench(batch_plan SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_plan_bench.cpp LIBS browser_logic)
