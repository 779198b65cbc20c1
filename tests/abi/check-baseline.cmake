# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Passes when BASELINE is byte for byte what the abi-baseline target's
# command (COMMAND, ending in --out-file) writes for LIBRARY. Another
# abigail-tools writes another format (its corpus version, first line):
# then the two are not compared, and the output says so.
#   cmake -DCOMMAND=<abidw;args...> -DLIBRARY=<lib> -DBASELINE=<abi> -DWORK_DIR=<dir> -P check-baseline.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(written "${WORK_DIR}/written.abi")
execute_process(COMMAND ${COMMAND} "${written}" "${LIBRARY}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "abidw failed (${result}) on ${LIBRARY}")
endif()
function(corpus_format file out)
  file(STRINGS "${file}" first LIMIT_COUNT 1)
  string(REGEX MATCH "^<abi-corpus version='([^']*)'" format "${first}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
corpus_format("${BASELINE}" baseline_format)
corpus_format("${written}" written_format)
if(NOT baseline_format STREQUAL written_format)
  message("not compared: this abidw writes corpus version ${written_format}, the baseline is ${baseline_format}")
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${BASELINE}" "${written}" RESULT_VARIABLE differ)
if(differ)
  execute_process(COMMAND diff -u "${BASELINE}" "${written}")
  message(FATAL_ERROR "The ABI baseline is not what the abi-baseline target writes from this tree "
    "(above: - the baseline, + written now). If the change is meant, record it: "
    "cmake --build --preset <mipsel or mipsel-clang> --target abi-baseline")
endif()
message("the baseline is what the abi-baseline target writes")
