# The file dialogs: a folder of 20,000 songs shown with one selected, an auto-complete keystroke
# in it, and the search over 100,000 files in 2,000 folders.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  tonvale_bench(file_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialogs_bench.cpp
                LIBS browser_ui Qt6::Test)
endif()
