# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Buildroot external tree in contrib/, against the project's options and
# as Buildroot reads it; and the copies Buildroot makes of a checkout with
# build trees in it (built with this build's compiler, on the host).
add_test(NAME buildroot_external_tree
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-buildroot.sh" "${PROJECT_SOURCE_DIR}"
    "${CMAKE_CURRENT_BINARY_DIR}/buildroot-tree")
set_tests_properties(buildroot_external_tree PROPERTIES LABELS config SKIP_RETURN_CODE 77)
if(cusinfo_source_checks)
  add_test(NAME buildroot_copies
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-copies.sh" "${PROJECT_SOURCE_DIR}"
      "${CMAKE_CURRENT_BINARY_DIR}/buildroot-copies" "${fixture_json}" "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}")
  set_tests_properties(buildroot_copies PROPERTIES LABELS config TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
