tonvale_bench(bridge_block SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge_block.cpp LIBS vst_core tonvale_heap_meter)
target_compile_definitions(bridge_block PRIVATE
                           TONVALE_BRIDGE_PATH="$<TARGET_FILE:bridge_program>"
                           TVT_GAIN_PATH="$<TARGET_FILE:tvt_gain>"
                           TVT_SYNTH_PATH="$<TARGET_FILE:tvt_synth>")
add_dependencies(bridge_block bridge_program tvt_gain tvt_synth)
