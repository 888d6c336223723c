# Batch variations in worker processes against one at a time.
if(TARGET batch_worker)
  tonvale_bench(batch_render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_render_bench.cpp
                LIBS browser_logic)
  add_dependencies(batch_render_bench batch_worker)
  target_compile_definitions(batch_render_bench PRIVATE
                             TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             TONVALE_BATCH_WORKER="$<TARGET_FILE:batch_worker>")
endif()
