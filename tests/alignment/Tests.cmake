# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The reads at every build type on a target that refuses unaligned word
# accesses: the suite's buffer and contract programs under Debian 13's
# qemu-mipsel, against the suite's own fixture library and against one built
# alone at each other build type with this suite's toolchain (None: no
# flags at all, what a parent project without a build type builds).
# Included from tests/CMakeLists.txt for a MIPS build on the emulator.
add_executable(unaligned_store alignment/unaligned_store.cpp)
set(strict_qemu_file "${CMAKE_CURRENT_BINARY_DIR}/strict-qemu")
add_test(NAME strict_qemu
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/strict-qemu.sh" "${strict_qemu_file}" "${CUSINFO_TARGET_SYSROOT}"
    "$<TARGET_FILE:unaligned_store>")
set_tests_properties(strict_qemu PROPERTIES FIXTURES_SETUP strict_qemu LABELS alignment TIMEOUT 900)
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
