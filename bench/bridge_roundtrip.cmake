tonvale_bench(bridge_roundtrip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge_roundtrip.cpp
              LIBS platform bridge_protocol)
