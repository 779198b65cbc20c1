# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Buildroot external tree in contrib/, against the project's options and
# as Buildroot reads it. The real Buildroot runs in scripts/test.sh's
# buildroot step (check-real.sh).
add_test(NAME buildroot_external_tree
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-buildroot.sh" "${PROJECT_SOURCE_DIR}"
    "${CMAKE_CURRENT_BINARY_DIR}/buildroot-tree")
set_tests_properties(buildroot_external_tree PROPERTIES LABELS config SKIP_RETURN_CODE 77)
