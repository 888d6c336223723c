# The user's SysEx list as the GM-mode dialog reads it.
tonvale_fuzz(sysex_list_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/sysex_list_fuzz.cpp LIBS options_logic
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/sysex_file)
