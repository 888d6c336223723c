# Instrument-name lists.
tonvale_fuzz(fuzz_override_names SOURCE ${CMAKE_CURRENT_LIST_DIR}/override_names_fuzz.cpp
             LIBS banks SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/override_names)
