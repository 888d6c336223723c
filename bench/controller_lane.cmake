# The piano roll's controller lane: painting a 1600-pixel lane over 50,000 volume events, and
# one drawn line across a track of 100,000 controller events (removal, insertion, undo step).
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(controller_lane_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/controller_lane_bench.cpp
                LIBS midi_edit_ui tonvale_offscreen_bench_main)
endif()
