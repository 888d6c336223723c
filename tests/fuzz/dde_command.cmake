# The DDE server's line protocol and command parser.
if(TARGET app_startup)
  tonvale_fuzz(dde_command SOURCE ${CMAKE_CURRENT_LIST_DIR}/dde_command_fuzz.cpp
               LIBS app_startup platform SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/dde_command)
endif()
