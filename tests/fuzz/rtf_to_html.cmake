# The release-note converter of the update check.
if(TARGET options_support)
  tonvale_fuzz(rtf_to_html_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/rtf_to_html_fuzz.cpp
               LIBS options_support SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/rtf_to_html)
endif()
