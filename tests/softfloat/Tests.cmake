# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The library in a soft-float process, with a soft-float glibc built once
# from Debian's source package and kept outside the build tree. Included
# from tests/CMakeLists.txt for a MIPS build that runs on the emulator.
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(cache_home "$ENV{XDG_CACHE_HOME}")
  else()
    set(cache_home "$ENV{HOME}/.cache")
  endif()
  set(CUSINFO_SOFTFLOAT_CACHE "${cache_home}/cusinfo/softfloat" CACHE PATH
    "Where the tests build and keep a soft-float mipsel glibc")
  # The host breaks GetHashKey's size contract: the pinned lines it must print.
  cusinfo_pinned_line(KeySize line function message)
  add_test(NAME softfloat_process
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-softfloat.sh" "${CUSINFO_SOFTFLOAT_CACHE}"
      "${CMAKE_CURRENT_BINARY_DIR}/softfloat" "${PROJECT_SOURCE_DIR}" "$<TARGET_FILE:cusinfo_fixture>"
      "${message}" "ASSERT FAIL: ${CUSINFO_PINNED_FILE} ${function} ${line}")
  set_tests_properties(softfloat_process PROPERTIES LABELS softfloat TIMEOUT 3600)
