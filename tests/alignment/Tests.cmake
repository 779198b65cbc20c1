# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The reads at every build type on a target that refuses unaligned word
# accesses: the suite's buffer and contract programs under the suite's
# qemu-mipsel, once strict-qemu.sh has shown that it refuses them, against
# the suite's own fixture library and against one built
# alone at each other build type with this suite's toolchain (None: no
# flags at all, what a parent project without a build type builds).
# Included from tests/CMakeLists.txt for a MIPS build on the emulator.
add_executable(unaligned_store alignment/unaligned_store.cpp)
set(strict_qemu_file "${CMAKE_CURRENT_BINARY_DIR}/strict-qemu")
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
add_test(NAME strict_qemu
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/strict-qemu.sh" "${strict_qemu_file}" "${CUSINFO_TARGET_SYSROOT}"
    "$<TARGET_FILE:unaligned_store>" "${emulator}")
set_tests_properties(strict_qemu PROPERTIES FIXTURES_SETUP strict_qemu LABELS alignment)
set(buffer_programs "$<TARGET_FILE:record_test>" "$<TARGET_FILE:contract_test>" "$<TARGET_FILE:pinned_test>")
foreach(type Debug None MinSizeRel RelWithDebInfo Release)
  if(type STREQUAL CMAKE_BUILD_TYPE)
    set(library "$<TARGET_FILE_DIR:cusinfo_fixture>")
  else()
    set(library --build "${PROJECT_SOURCE_DIR}" "${CMAKE_TOOLCHAIN_FILE}" "${CMAKE_GENERATOR}" "${fixture_json}"
      "${CMAKE_CURRENT_BINARY_DIR}/alignment/${type}")
  endif()
  add_test(NAME buffers_strict_alignment_${type}
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-buffers.sh" "${strict_qemu_file}" "${CUSINFO_TARGET_SYSROOT}"
      "${CMAKE_OBJDUMP}" ${type} ${library} ${buffer_programs})
  set_tests_properties(buffers_strict_alignment_${type} PROPERTIES FIXTURES_REQUIRED strict_qemu LABELS alignment)
endforeach()
# Every build type CMake knows has its test.
add_test(NAME alignment_build_types
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-types.sh" "${PROJECT_BINARY_DIR}" "${CMAKE_CTEST_COMMAND}")
set_tests_properties(alignment_build_types PROPERTIES LABELS alignment)
# The optimised builds' rule (the reads call nothing) sees a call: GCC's -Os
# without -mno-memcpy calls memcpy for each word, and MinSizeRel's check
# must refuse that library (its disassembly alone, no program run).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  cusinfo_add_library(cusinfo_fixture_memcpy PROVISIONING "${fixture_json}"
    OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/alignment/memcpy-calls")
  get_target_property(memcpy_options cusinfo_fixture_memcpy COMPILE_OPTIONS)
  list(REMOVE_ITEM memcpy_options -mno-memcpy)
  set_target_properties(cusinfo_fixture_memcpy PROPERTIES COMPILE_OPTIONS "${memcpy_options};-Os")
  add_test(NAME buffers_rule_sees_memcpy
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-buffers.sh" "${strict_qemu_file}" "${CUSINFO_TARGET_SYSROOT}"
      "${CMAKE_OBJDUMP}" MinSizeRel "$<TARGET_FILE_DIR:cusinfo_fixture_memcpy>")
  set_tests_properties(buffers_rule_sees_memcpy PROPERTIES FIXTURES_REQUIRED strict_qemu LABELS alignment
    PASS_REGULAR_EXPRESSION "FAIL: MinSizeRel, _ZN7CusInfo15GetCustomerInfoEPhh: no call through a register")
endif()
