# One show-levels update of the channel-level window with 16 and with 63 channel meters.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(vu_meters_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/vu_meters_bench.cpp
                LIBS player_ui)
endif()
