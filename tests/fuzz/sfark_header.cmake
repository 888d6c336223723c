tonvale_fuzz(fuzz_sfark_header SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sfark_header_fuzz.cpp
             LIBS sfark_decoder SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/sfark_header_seeds)
