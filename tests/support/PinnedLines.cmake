# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The lines a broken contract prints, as hosts parse them: its message line
# (none for a failed allocation), then
# "ASSERT FAIL: <file text> <function text> <line>". The one place the
# tests take them from, written as numbers and never read from the source:
# an edit of src/CusInfo.cpp that moves one of these lines changes the
# interface, and the case of that line in pinned_test fails.
#   <case>|<line>|<function text>|<message line>
# The file text is the same in every assertion line, whatever the compiler.
set(CUSINFO_PINNED_FILE "./src/CusInfo.cpp")
set(CUSINFO_PINNED_LINES
  "Allocation|43|static CusInfo* CusInfo::GetInstance()|"
  "InfoSize|102|bool CusInfo::GetCustomerInfo(CUSIF_U8*, CUSIF_U8)|Error,  GetCustomerInfo, size error ..."
  "InfoNull|109|bool CusInfo::GetCustomerInfo(CUSIF_U8*, CUSIF_U8)|Error,  GetCustomerInfo, pu8Info = NULL ..."
  "KeySize|122|bool CusInfo::GetHashKey(CUSIF_U8*, CUSIF_U8)|Error,  GetHashKey, size error ..."
  "KeyNull|129|bool CusInfo::GetHashKey(CUSIF_U8*, CUSIF_U8)|Error,  GetHashKey, pu8Key = NULL ...")

# cusinfo_pinned_line(<case> <line_var> <function_var> <message_var>): one row.
function(cusinfo_pinned_line case line_var function_var message_var)
  foreach(row IN LISTS CUSINFO_PINNED_LINES)
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields count)
    if(count EQUAL 3)
      list(APPEND fields "")
    endif()
    list(GET fields 0 name)
    if(name STREQUAL case)
      list(GET fields 1 line)
      list(GET fields 2 function)
      list(GET fields 3 message)
      set(${line_var} "${line}" PARENT_SCOPE)
      set(${function_var} "${function}" PARENT_SCOPE)
      set(${message_var} "${message}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No pinned line ${case}")
endfunction()

# cusinfo_write_pinned_header(<file>): the rows as C++ constants, kPinned<case>.
function(cusinfo_write_pinned_header file)
  set(text "// Generated from tests/support/PinnedLines.cmake.\n#ifndef CUSINFO_TESTS_PINNED_LINES_H\n")
  string(APPEND text "#define CUSINFO_TESTS_PINNED_LINES_H\n\nstruct PinnedLine\n{\n    const char* pcCase;\n")
  string(APPEND text "    int iLine;\n    const char* pcFunction;\n    const char* pcMessage; // \"\" for none\n};\n\n")
  foreach(row IN LISTS CUSINFO_PINNED_LINES)
    string(REGEX MATCH "^[A-Za-z]+" case "${row}")
    cusinfo_pinned_line(${case} line function message)
    string(APPEND text "inline constexpr PinnedLine kPinned${case} = {\"${case}\", ${line}, \"${function}\", \"${message}\"};\n")
  endforeach()
  string(APPEND text "inline constexpr const char* kPinnedFile = \"${CUSINFO_PINNED_FILE}\";\n")
  string(APPEND text "\n#endif\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()
