# Build helpers shared by every folder of the tree.
include_guard(GLOBAL)

# GoogleTest: the system package in 64-bit builds, the Debian sources in the 32-bit tree.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(TONVALE_GTEST gtest gmock)
else()
  find_package(GTest REQUIRED)
  set(TONVALE_GTEST GTest::gtest GTest::gmock)
endif()
include(GoogleTest)

# The 32-bit tree runs its test programs through cmake/run32 with the tree's probe: on a
# machine that cannot run 32-bit programs, test discovery lists a placeholder and every test
# skips with the reason instead of failing.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_executable(tonvale_probe32 ${PROJECT_SOURCE_DIR}/tests/support/bitness_probe.c)
  set_target_properties(tonvale_probe32 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/run32
                                    ${CMAKE_BINARY_DIR}/tonvale_probe32)
endif()

# tonvale_test(<name> LIBS <libs...>): every *.cpp of the calling folder becomes one test
# program; each test case runs in its own per-test HOME/XDG/TMPDIR (see tests/support).
function(tonvale_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;SOURCES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tonvale_test_main ${TONVALE_GTEST})
  # Tests find the source tree (example song, scripts) however they are started.
  target_compile_definitions(${name} PRIVATE TONVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# tonvale_fuzz(<name> SOURCE <file> LIBS <libs...> [SEEDS <dir>]): a libFuzzer target. In
# ordinary builds it links a small driver that replays the seed files, run as a test; in the
# fuzz tree every target runs once over its seeds as a test.
function(tonvale_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;SEEDS" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(TONVALE_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE tonvale_fuzz_replay)
  endif()
  if(TARGET fuzz_targets)
    add_dependencies(fuzz_targets ${name})
  endif()
  # Each input once (libFuzzer: -runs=0, every target), in a TMPDIR that must stay empty.
  # The target file is named by path, so the 32-bit tree's runner is put in front by hand.
  set(run_once ${PROJECT_SOURCE_DIR}/tests/fuzz/run_once.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
  if(TONVALE_LIBFUZZER)
    add_test(NAME fuzz_replay.${name} COMMAND ${run_once} $<TARGET_FILE:${name}> -runs=0 ${F_SEEDS})
  elseif(F_SEEDS)
    add_test(NAME fuzz_replay.${name} COMMAND ${run_once} $<TARGET_FILE:${name}> ${F_SEEDS})
  endif()
  if(TEST fuzz_replay.${name})
    set_tests_properties(fuzz_replay.${name} PROPERTIES SKIP_RETURN_CODE 77 # cmake/run32
                                                        TIMEOUT 120 LABELS fuzz_replay)
  endif()
endfunction()

# tonvale_bench(<name> SOURCES <files...> LIBS <libs...>): a Google Benchmark program.
function(tonvale_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
endfunction()
