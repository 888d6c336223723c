# The sound-source dialog: from showing to a filled preset list of FluidR3_GM, one "Sort by
# name" click on it, and a bank switch while the keyboard's live engine runs with no note.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  tonvale_bench(sound_source_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_source_dialog_bench.cpp
                LIBS browser_ui)
endif()
