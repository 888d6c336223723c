# Hostile banks of every format through the voice loop (engine and the test rig).
tonvale_fuzz(fuzz_render_bank SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/render_bank_fuzz.cpp
             LIBS tonvale_test_support engine banks SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/render_bank_seeds)
