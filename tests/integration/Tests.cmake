# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator's scenarios, one ctest test each, included from
# tests/CMakeLists.txt. integrator_stage builds and stages the tree that the
# consumers use (a ctest fixture); the others build on their own.
set(integrator_env
  "SRC=${PROJECT_SOURCE_DIR}"
  "WORK=${CMAKE_CURRENT_BINARY_DIR}/integrator"
  "FIXTURE=${fixture_json}"
  "CXX=${CMAKE_CXX_COMPILER}"
  "TOOLCHAIN=$<$<BOOL:${CMAKE_CROSSCOMPILING}>:${CMAKE_TOOLCHAIN_FILE}>"
  "READELF=${CMAKE_READELF}"
  "COMPILER_ID=${CMAKE_CXX_COMPILER_ID}"
  "TARGET_TRIPLE=${CUSINFO_TARGET_TRIPLE}"
  "VERSION=${PROJECT_VERSION}"
  "RUNTIME_FLAGS=${CUSINFO_RUNTIME_FLAGS}")
# cusinfo_integrator_scenario(<name> [SCENARIO <scenario>] [ARGS <args>...]
#                             [FIXTURE <required>] [SETUP <provided>])
# registers integrator_<name>, which runs scenarios/<name>.sh (or <scenario>.sh).
function(cusinfo_integrator_scenario name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCENARIO;FIXTURE;SETUP" "ARGS")
  if(NOT arg_SCENARIO)
    set(arg_SCENARIO ${name})
  endif()
  add_test(NAME integrator_${name}
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/integration/scenarios/${arg_SCENARIO}.sh" ${arg_ARGS}
      -- ${CMAKE_CROSSCOMPILING_EMULATOR})
  # Exit 77: skipped (a scenario that needs git, in a tree that is no checkout).
  set_tests_properties(integrator_${name} PROPERTIES LABELS integration ENVIRONMENT "${integrator_env}"
    SKIP_RETURN_CODE 77)
  if(arg_FIXTURE)
    set_tests_properties(integrator_${name} PROPERTIES FIXTURES_REQUIRED ${arg_FIXTURE})
  endif()
  if(arg_SETUP)
    set_tests_properties(integrator_${name} PROPERTIES FIXTURES_SETUP ${arg_SETUP})
  endif()
endfunction()

cusinfo_integrator_scenario(stage SETUP integrator_staged)
foreach(linker bfd gold lld)
  foreach(route package pkg-config pkg-config-target)
    cusinfo_integrator_scenario(consume_${route}_${linker} SCENARIO consume ARGS ${route} ${linker}
      FIXTURE integrator_staged)
  endforeach()
endforeach()
cusinfo_integrator_scenario(components)
cusinfo_integrator_scenario(reprovision)
cusinfo_integrator_scenario(strict_warnings)
foreach(ccache_as launcher wrapper)
  cusinfo_integrator_scenario(private_build_${ccache_as} SCENARIO private_build ARGS ${ccache_as})
endforeach()
cusinfo_integrator_scenario(in_source_refused)
cusinfo_integrator_scenario(packages)
cusinfo_integrator_scenario(subproject)
# What the tree's other copies and packs take from a checkout holding a
# product's key where git does not look: once, in the plain host build.
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CUSINFO_SANITIZE)
  cusinfo_integrator_scenario(packages_seeded)
endif()
if(CMAKE_CROSSCOMPILING)
  cusinfo_integrator_scenario(buildroot)
endif()
# The Debian packages, built by dpkg-buildpackage for amd64 and mipsel in a
# fresh Debian 12 root, then installed in another (root and the Debian
# archive; skipped without root), once: in the GCC cross build.
if(CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  cusinfo_integrator_scenario(debian_packages SETUP integrator_debian_packages)
  cusinfo_integrator_scenario(packages_installed FIXTURE integrator_debian_packages)
  set_tests_properties(integrator_debian_packages integrator_packages_installed PROPERTIES
    TIMEOUT 900 SKIP_RETURN_CODE 77)
  # docs/debian.md, every block as its reader runs it, in a fresh root of the
  # machine's release (tests/docs/pages/debian.sh).
  add_test(NAME docs_debian
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/docs/pages/debian.sh" "${CMAKE_CURRENT_BINARY_DIR}/docs-debian")
  set_tests_properties(docs_debian PROPERTIES LABELS docs TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
