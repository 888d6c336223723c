# The file browser page: a folder of 5,000 songs and 1,000 arrangements shown with its
# "Arrangement" column, scrolled end to end, and a folder run built over 10,000 files.
if(TONVALE_QT AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  tonvale_bench(file_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_browser_bench.cpp
                LIBS browser_ui Qt6::Test)
endif()
