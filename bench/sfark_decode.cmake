tonvale_bench(bench_sfark_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfark_decode_bench.cpp
              LIBS sfark_decoder tonvale_test_support)
add_dependencies(bench_sfark_decode sfark_decode_program tonvale_sfark_shim)
target_compile_definitions(bench_sfark_decode
                           PRIVATE TONVALE_SFARK_DECODE="$<TARGET_FILE:sfark_decode_program>"
                                   TONVALE_SFARK_SHIM="$<TARGET_FILE:tonvale_sfark_shim>")
