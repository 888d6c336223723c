tonvale_fuzz(bridge_frames SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/bridge_frames.cpp LIBS platform
             SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/bridge_frames_seeds)
