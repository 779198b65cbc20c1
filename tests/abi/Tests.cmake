# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The ABI check of the MIPS library, included from tests/CMakeLists.txt.
# One baseline per compiler: Clang's debug information spells the same ABI
# otherwise (an array's index type, __ARRAY_SIZE_TYPE__), which abigail-tools
# 2.6 reports and no suppression can let pass without hiding a real change.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(abi_baseline "${PROJECT_SOURCE_DIR}/abi/libcusinfo.mipsel-clang.abi")
else()
  set(abi_baseline "${PROJECT_SOURCE_DIR}/abi/libcusinfo.mipsel.abi")
endif()
find_program(ABIDIFF abidiff)
find_program(ABIDW abidw)
if(NOT (ABIDIFF AND ABIDW))
  message(STATUS "abidiff and abidw not found: the ABI check is not registered (Debian: abigail-tools)")
  return()
endif()

# abi/destructor.suppr lets pass the one way a newer abigail-tools reads a
# baseline written by an older one otherwise.
set(abi_args --fail-no-debug-info --no-show-locs --suppressions "${PROJECT_SOURCE_DIR}/abi/destructor.suppr")
add_test(NAME abi COMMAND "${ABIDIFF}" ${abi_args} "${abi_baseline}" "$<TARGET_FILE:cusinfo>")
# The link library that staging and SDKs get holds the same ABI.
add_test(NAME abi_link_library COMMAND "${ABIDIFF}" ${abi_args} "${abi_baseline}" "$<TARGET_FILE:cusinfo_link>")

# Libraries with a real change, built by the same compiler: the same check
# must fail on each (abidiff reports an ABI change with bit 4 of its exit code).
foreach(change size export)
  add_library(cusinfo_abi_${change} SHARED abi/changed.cpp)
  target_compile_definitions(cusinfo_abi_${change} PRIVATE CUSINFO_ABI_CHANGE_${change})
  target_compile_options(cusinfo_abi_${change} PRIVATE -g -fno-exceptions)
  set_target_properties(cusinfo_abi_${change} PROPERTIES OUTPUT_NAME cusinfo
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/abi-${change}")
  add_test(NAME abi_sees_a_changed_${change}
    COMMAND "${CMAKE_COMMAND}" "-DCOMMAND=${ABIDIFF};${abi_args};${abi_baseline};$<TARGET_FILE:cusinfo_abi_${change}>"
      -P "${CMAKE_CURRENT_SOURCE_DIR}/abi/expect-abi-change.cmake")
  list(APPEND abi_tests abi_sees_a_changed_${change})
endforeach()

# Each compiler's build records its baseline, for an intended change of the
# ABI; the baseline in abi/ must be what that writes from the tree as it
# stands (abidiff passes a stale one that differs in what is no ABI change).
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(abidw_command "${ABIDW}" --no-corpus-path --no-comp-dir-path --no-show-locs --out-file)
  add_custom_target(abi-baseline
    COMMAND ${abidw_command} "${abi_baseline}" "$<TARGET_FILE:cusinfo>"
    DEPENDS cusinfo
    COMMENT "Recording the ABI of libcusinfo.so in abi/")
  add_test(NAME abi_baseline_current
    COMMAND "${CMAKE_COMMAND}" "-DCOMMAND=${abidw_command}" "-DLIBRARY=$<TARGET_FILE:cusinfo>"
      "-DBASELINE=${abi_baseline}" "-DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/abi-baseline"
      -P "${CMAKE_CURRENT_SOURCE_DIR}/abi/check-baseline.cmake")
  set_tests_properties(abi_baseline_current PROPERTIES SKIP_REGULAR_EXPRESSION "not compared:")
  list(APPEND abi_tests abi_baseline_current)
endif()
set_tests_properties(abi abi_link_library ${abi_tests} PROPERTIES LABELS elf)
