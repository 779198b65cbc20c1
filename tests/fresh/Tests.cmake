# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The fresh-machine test itself is a step of scripts/test.sh (it needs root);
# here, the apt source its root is made from, read from written apt folders.
add_test(NAME fresh_root_source
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-source.sh" "${CMAKE_CURRENT_BINARY_DIR}/fresh-source")
set_tests_properties(fresh_root_source PROPERTIES LABELS config)
