# Program and bank file readers against a fake plug-in. The seeds are written by
# tests/data/make_fx_files.py --fuzz-seeds.
tonvale_fuzz(fxp_reader SOURCE ${CMAKE_CURRENT_LIST_DIR}/fxp_reader_fuzz.cpp LIBS vst_core
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/fxp_reader_seeds)
