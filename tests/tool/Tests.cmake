# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The cusinfo tool's tests, included from tests/CMakeLists.txt.
# The tool's options, on copies of the tool linked with the fixture
# libraries (cusinfo_add_tool(): tools/CusInfoTool.cmake), run on the
# target's emulator when cross-compiling.
foreach(fixture cusinfo_fixture cusinfo_fixture_digits)
  cusinfo_add_tool(${fixture}_tool ${fixture})
endforeach()
add_test(NAME cusinfo_tool
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-tool.sh" "${CMAKE_CURRENT_BINARY_DIR}/tool"
    "$<TARGET_FILE:cusinfo_fixture_tool>" "${fixture_json}" "${PROJECT_VERSION}"
    ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(cusinfo_tool PROPERTIES LABELS tool)
# The hex digits the first fixture lacks, on every target, the booted one too.
add_test(NAME cusinfo_tool_digits
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-tool.sh" "${CMAKE_CURRENT_BINARY_DIR}/tool-digits"
    "$<TARGET_FILE:cusinfo_fixture_digits_tool>" "${digits_json}" "${PROJECT_VERSION}"
    ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(cusinfo_tool_digits PROPERTIES LABELS tool)
# The tool's own memory, under valgrind memcheck on the host: a byte it
# writes or prints that was never set is an error.
find_program(VALGRIND valgrind)
if(VALGRIND AND NOT CMAKE_CROSSCOMPILING AND NOT CUSINFO_SANITIZE)
  # DWARF 4 whatever the compiler, as for the other programs valgrind runs.
  target_compile_options(cusinfo_fixture_tool PRIVATE -gdwarf-4)
  add_test(NAME memcheck_cusinfo_tool
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-tool.sh" "${CMAKE_CURRENT_BINARY_DIR}/tool-memcheck"
      "$<TARGET_FILE:cusinfo_fixture_tool>" "${fixture_json}" "${PROJECT_VERSION}"
      "${VALGRIND}" -q --tool=memcheck --error-exitcode=99 --leak-check=full
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible)
  set_tests_properties(memcheck_cusinfo_tool PROPERTIES LABELS "tool;memcheck")
endif()
