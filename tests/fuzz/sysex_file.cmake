# The user's SysEx file as the render start reads it.
tonvale_fuzz(sysex_file_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/sysex_file_fuzz.cpp LIBS engine
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/sysex_file)
