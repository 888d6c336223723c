tonvale_bench(bench_wav_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/wav_writer_bench.cpp LIBS engine)
