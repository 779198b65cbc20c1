# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The version's one source and the release tarball, included from
# tests/CMakeLists.txt for the plain host builds.
add_test(NAME version_everywhere
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-version.sh" "${PROJECT_SOURCE_DIR}" "${PROJECT_VERSION}"
    "${PROJECT_BINARY_DIR}/tools/cusinfo.1")
add_test(NAME release_tarball
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-release.sh" "${PROJECT_SOURCE_DIR}"
    "${CMAKE_CURRENT_BINARY_DIR}/release" "${PROJECT_VERSION}")
set_tests_properties(version_everywhere release_tarball PROPERTIES LABELS config)
set_tests_properties(release_tarball PROPERTIES SKIP_RETURN_CODE 77)
