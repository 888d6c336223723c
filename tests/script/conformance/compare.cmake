# One conformance check: runs UNIT's Main in our interpreter (RUNNER) and, compiled with Free
# Pascal in Delphi mode together with HARNESS (Log = WriteLn), natively; the outputs must match
# line by line. Prints "SKIP:" when fpc is missing or the interpreter cannot run here (the
# test's skip pattern).
cmake_minimum_required(VERSION 3.25)
find_program(FPC fpc)
if(NOT FPC)
  message("SKIP: the Free Pascal compiler (fpc, package fp-compiler) is not installed; "
          "run scripts/setup to compare with a real Pascal compiler")
  return()
endif()

# The 32-bit tree's interpreter needs 32-bit execution (PROBE32: the tree's probe program).
if(PROBE32)
  execute_process(COMMAND ${PROBE32} RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(NOT probe_result EQUAL 0)
    message("SKIP: this machine cannot run 32-bit programs (the probe ${PROBE32} does not start)")
    return()
  endif()
endif()

get_filename_component(unit_name ${UNIT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${UNIT} ${HARNESS} DESTINATION ${WORK})
file(WRITE ${WORK}/conf_main.pas "program conf_main;\nuses ${unit_name};\nbegin\n  Main;\nend.\n")
execute_process(COMMAND ${FPC} -Mdelphi -O1 -vw -FE${WORK} ${WORK}/conf_main.pas
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE fpc_result OUTPUT_VARIABLE fpc_out
                ERROR_VARIABLE fpc_out)
if(NOT fpc_result EQUAL 0)
  message(FATAL_ERROR "fpc could not compile ${unit_name}:\n${fpc_out}")
endif()
execute_process(COMMAND ${WORK}/conf_main RESULT_VARIABLE native_result
                OUTPUT_VARIABLE native_out ERROR_VARIABLE native_err)
if(NOT native_result EQUAL 0)
  message(FATAL_ERROR "the Free Pascal build of ${unit_name} failed: ${native_err}")
endif()
execute_process(COMMAND ${RUNNER} ${UNIT} RESULT_VARIABLE ours_result
                OUTPUT_VARIABLE ours_out ERROR_VARIABLE ours_err)
if(NOT ours_result EQUAL 0)
  message(FATAL_ERROR "the interpreter failed on ${unit_name}: ${ours_err}")
endif()

string(REPLACE "\r" "" native_out "${native_out}")
string(REPLACE ";" "\\;" native_out "${native_out}")
string(REPLACE ";" "\\;" ours_out "${ours_out}")
string(REPLACE "\n" ";" native_lines "${native_out}")
string(REPLACE "\n" ";" ours_lines "${ours_out}")
list(LENGTH native_lines native_count)
list(LENGTH ours_lines ours_count)
set(line 0)
foreach(expected IN LISTS native_lines)
  if(line GREATER_EQUAL ours_count)
    math(EXPR shown "${line} + 1")
    message(FATAL_ERROR "line ${shown}: Free Pascal wrote '${expected}', the interpreter nothing")
  endif()
  list(GET ours_lines ${line} actual)
  math(EXPR line "${line} + 1")
  if(NOT "${expected}" STREQUAL "${actual}")
    message(FATAL_ERROR "line ${line}: Free Pascal wrote '${expected}', the interpreter '${actual}'")
  endif()
endforeach()
if(NOT native_count EQUAL ours_count)
  message(FATAL_ERROR "Free Pascal wrote ${native_count} lines, the interpreter ${ours_count}")
endif()
message("${unit_name}: ${native_count} lines agree")
