# Folder scans of real plug-in libraries: each library loaded in the program, against each
# probed in the bridge program first; and a second scan of listed libraries.
tonvale_bench(plugin_scan SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plugin_scan_bench.cpp
              LIBS vst_registry)
target_compile_definitions(plugin_scan PRIVATE
                           TONVALE_BRIDGE_PATH="$<TARGET_FILE:bridge_program>")
add_dependencies(plugin_scan bridge_program)
