# Arrangement program lists and known-files cache values.
tonvale_fuzz(fuzz_override_proglist SOURCE ${CMAKE_CURRENT_LIST_DIR}/override_proglist_fuzz.cpp
             LIBS banks SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/override_proglist)
