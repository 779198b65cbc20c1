# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The provisioning reader's tests, included from tests/CMakeLists.txt.
# Bad provisioning is refused by the configure step itself; no emulation.
add_test(NAME provisioning_files
  COMMAND "${CMAKE_COMMAND}"
    "-DREADER=${PROJECT_SOURCE_DIR}/cmake/CusInfoProvisioning.cmake"
    "-DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/provisioning-cases"
    "-DGOOD=${fixture_json};${digits_json};${PROJECT_SOURCE_DIR}/provisioning/development.json"
    -P "${CMAKE_CURRENT_LIST_DIR}/check-provisioning.cmake")
# The reader against a real JSON parser, on generated files (fixed seed; the
# script takes any seed and count). The reader is the same for every target.
if(cusinfo_source_checks)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME provisioning_differential
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/differential.py"
      --reader "${PROJECT_SOURCE_DIR}/cmake/CusInfoProvisioning.cmake" --cmake "${CMAKE_COMMAND}"
      --work "${CMAKE_CURRENT_BINARY_DIR}/provisioning-differential" --seed 1 --count 2000 --hostile 1000)
  set_tests_properties(provisioning_differential PROPERTIES LABELS config TIMEOUT 600)
endif()
set_tests_properties(provisioning_files PROPERTIES LABELS config)
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/provisioning-cases")
