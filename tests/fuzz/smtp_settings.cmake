# The error report's mail settings as the maker's server gives them.
if(TARGET options_support)
  tonvale_fuzz(smtp_settings_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/smtp_settings_fuzz.cpp
               LIBS options_support SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/smtp_settings)
endif()
