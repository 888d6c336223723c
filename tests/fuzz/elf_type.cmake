# The ELF header test that decides a plug-in library's bitness.
tonvale_fuzz(elf_type SOURCE ${CMAKE_CURRENT_LIST_DIR}/elf_type_fuzz.cpp LIBS vst_core
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/elf_type_seeds)
