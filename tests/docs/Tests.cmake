# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The page drivers' library (tests/docs/lib.sh) on pages with a fault each,
# included from tests/CMakeLists.txt for the plain host builds.
add_test(NAME docs_lib
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-lib.sh" "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/docs-lib")
set_tests_properties(docs_lib PROPERTIES LABELS config)
