# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The cusinfo tool's tests, included from tests/CMakeLists.txt.
# The tool's options, on copies of the tool linked with the fixture
# libraries, run on the target's emulator when cross-compiling.
foreach(fixture cusinfo_fixture cusinfo_fixture_digits)
  cusinfo_add_tool(${fixture}_tool ${fixture})
endforeach()
add_test(NAME cusinfo_tool
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-tool.sh" "${CMAKE_CURRENT_BINARY_DIR}/tool"
    "$<TARGET_FILE:cusinfo_fixture_tool>" "${fixture_json}" "${PROJECT_VERSION}"
    "${PROJECT_BINARY_DIR}/cusinfo-record/record-layout" ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(cusinfo_tool PROPERTIES LABELS tool)
# The hex digits the first fixture lacks, on every target, the booted one too.
add_test(NAME cusinfo_tool_digits
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-tool.sh" "${CMAKE_CURRENT_BINARY_DIR}/tool-digits"
    "$<TARGET_FILE:cusinfo_fixture_digits_tool>" "${digits_json}" "${PROJECT_VERSION}"
    "${PROJECT_BINARY_DIR}/cusinfo-record/record-layout" ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(cusinfo_tool_digits PROPERTIES LABELS tool)
