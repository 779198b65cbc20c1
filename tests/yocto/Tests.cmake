# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Yocto layer in contrib/: the recipe against the project and a release
# tarball, on the host; the recipe's build as bitbake runs it for a MIPS
# machine, with Debian's cross GCC, once in the GCC MIPS suite (a real
# bitbake needs downloads to build: it parses, in scripts/test.sh's yocto
# step, check-real.sh).
if(cusinfo_source_checks)
  add_test(NAME yocto_layer
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-layer.sh" "${PROJECT_SOURCE_DIR}"
      "${CMAKE_CURRENT_BINARY_DIR}/yocto-layer")
  set_tests_properties(yocto_layer PROPERTIES LABELS config)
endif()
if(mips AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CUSINFO_TESTS_IN_BOOTED_SYSTEM AND NOT CUSINFO_SANITIZE)
  add_test(NAME yocto_build
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-build.sh" "${PROJECT_SOURCE_DIR}"
      "${CMAKE_CURRENT_BINARY_DIR}/yocto-build" "${fixture_json}" "${CUSINFO_TARGET_TRIPLE}"
      "${CMAKE_READELF}" "${CMAKE_STRIP}")
  set_tests_properties(yocto_build PROPERTIES LABELS integration)
endif()
