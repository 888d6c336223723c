# The command-line song renderer (render --test song.mid bank.sf2) and the song render
# benchmark.
add_executable(render_cli ${CMAKE_CURRENT_LIST_DIR}/render_cli.cpp)
set_target_properties(render_cli PROPERTIES OUTPUT_NAME render)
target_link_libraries(render_cli PRIVATE engine)
tonvale_bench(render_song_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_song_bench.cpp LIBS engine
              tonvale_heap_meter)
target_compile_definitions(render_song_bench PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
