# Override files: every section and value form, with the lookups afterwards.
tonvale_fuzz(fuzz_override_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/override_file_fuzz.cpp
             LIBS banks tonvale_test_support SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/override)
