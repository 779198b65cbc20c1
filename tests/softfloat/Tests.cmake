# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The library in a soft-float process, with a soft-float glibc built once
# from Debian's source package and kept outside the build tree. Included
# from tests/CMakeLists.txt for a MIPS build that runs on the emulator.
  # Empty: the tests' cache folder as the test runs finds it
  # (tests/support/apt.sh, cusinfo_cache), not as the first configure did.
  set(CUSINFO_SOFTFLOAT_CACHE "" CACHE PATH
    "Where the tests build and keep a soft-float mipsel glibc (empty: the tests' cache folder)")
  # The host breaks GetHashKey's size contract: the pinned lines it must print.
  cusinfo_pinned_line(KeySize line function message)
  add_test(NAME softfloat_process
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-softfloat.sh" "${CUSINFO_SOFTFLOAT_CACHE}"
      "${CMAKE_CURRENT_BINARY_DIR}/softfloat" "${PROJECT_SOURCE_DIR}" "$<TARGET_FILE:cusinfo_fixture>"
      "${message}" "ASSERT FAIL: ${CUSINFO_PINNED_FILE} ${function} ${line}")
  set_tests_properties(softfloat_process PROPERTIES LABELS softfloat TIMEOUT 3600)
