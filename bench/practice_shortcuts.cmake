# The practice window's shortcut file: reading the shipped file and every command's keys, and a
# range command.
tonvale_bench(practice_shortcuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/practice_shortcuts_bench.cpp
              LIBS player)
target_compile_definitions(practice_shortcuts PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
