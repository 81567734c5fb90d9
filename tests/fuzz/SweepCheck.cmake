# Checks the replay driver's sweep on kel_sweep_check, over a corpus of two
# fixed files written here. With no fault the sweep passes and its digest is
# the one pinned by the caller: the mutation list is the same on every
# machine and changes only on purpose. With a planted fault the sweep fails,
# names the mutation, and writes the input that --mutation makes of it.
# Usage: cmake -DDRIVER=<path> -DWORK=<dir> -DFAULT=<none|kind> [-DDIGEST=<sha>] -P SweepCheck.cmake
file(REMOVE_RECURSE ${WORK})
set(_text "A corpus file of the sweep's own check: text, whose every cut below 100 bytes fires the planted fault.")
file(WRITE ${WORK}/corpus/long.txt "${_text} ${_text}")
file(WRITE ${WORK}/corpus/short.txt "${_text}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env KEL_PLANTED_FAULT=${FAULT} KEL_SWEEP_TIMEOUT=2
          "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1"
          ${DRIVER} --sweep ${WORK}/corpus long.txt 60 ${WORK}/long
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(FAULT STREQUAL "none")
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the sweep failed with no fault planted (${_rc}):\n${_out}${_err}")
  endif()
  file(READ ${WORK}/long.digest _digest)
  if(NOT _digest STREQUAL "long.txt 60 ${DIGEST}\n")
    message(FATAL_ERROR "the sweep ran other inputs: ${_digest}")
  endif()
  return()
endif()
if(_rc EQUAL 0)
  message(FATAL_ERROR "the sweep passed a target with a planted ${FAULT}:\n${_out}${_err}")
endif()
if(NOT _err MATCHES "sweep: [^\n]* on mutation ([0-9]+) \\([^)]*\\) of long.txt, written to ${WORK}/long.input")
  message(FATAL_ERROR "the sweep did not name the failing input:\n${_err}")
endif()
set(_index ${CMAKE_MATCH_1})
execute_process(COMMAND ${DRIVER} --mutation ${WORK}/corpus long.txt ${_index} ${WORK}/again.input
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT EXISTS ${WORK}/long.input)
  message(FATAL_ERROR "no input to compare for mutation ${_index}")
endif()
file(SHA256 ${WORK}/long.input _written)
file(SHA256 ${WORK}/again.input _made)
if(NOT _written STREQUAL _made)
  message(FATAL_ERROR "the input written is not mutation ${_index}")
endif()
file(SIZE ${WORK}/long.input _size)
if(NOT _size LESS 100)
  message(FATAL_ERROR "mutation ${_index} (${_size} bytes) cannot have fired the fault")
endif()
