# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs abidiff (COMMAND) and passes only if it reports an ABI change.
#   cmake -DCOMMAND=<abidiff;args...> -P expect-abi-change.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT result MATCHES "^[0-9]+$" OR NOT (result EQUAL 4 OR result EQUAL 12))
  message(FATAL_ERROR "abidiff did not report the ABI change (exit ${result})")
endif()
