# Encoder proxies through a bridge program of this tree: a step round trip, and MP3 encoding.
tonvale_bench(encoder_proxy SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoder_proxy.cpp
              LIBS bridge_services)
target_compile_definitions(encoder_proxy PRIVATE
                           TONVALE_OWN_BRIDGE_PATH="$<TARGET_FILE:bridge_program>")
add_dependencies(encoder_proxy bridge_program)
