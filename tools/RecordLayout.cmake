# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The record's fields as the cusinfo tool shows them, one row each:
#   <label>|<first byte>|<bytes>|<shown in quotes: 0 or 1>
# The library builds the record (src/CusInfo.cpp, initCustomerInfo); the
# tool reads this table through a header written from it. Its test states
# what the tool must show on its own (tests/tool/check-tool.sh).
set(CUSINFO_RECORD_FIELDS
  "identifier 1|0|4|0"
  "identifier 2|4|4|0"
  "identifier 3|8|4|0"
  "zero field|12|4|0"
  "text field 5|16|8|1"
  "text field 6|24|8|1"
  "text field 7|32|8|1"
  "text field 8|40|8|1")

# cusinfo_write_record_layout(<header>): the table as the tool's header.
function(cusinfo_write_record_layout file)
  set(header "// Generated from tools/RecordLayout.cmake.\n#ifndef CUSINFO_RECORD_LAYOUT_H\n")
  string(APPEND header "#define CUSINFO_RECORD_LAYOUT_H\n\nstruct RecordField\n{\n    const char* pcLabel;\n")
  string(APPEND header "    int iFrom, iCount;\n    bool bQuoted;\n};\n\nconst RecordField s_aRecordFields[] = {\n")
  foreach(row IN LISTS CUSINFO_RECORD_FIELDS)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 label)
    list(GET fields 1 from)
    list(GET fields 2 count)
    list(GET fields 3 quoted)
    set(quoted_cxx false)
    if(quoted)
      set(quoted_cxx true)
    endif()
    string(APPEND header "    {\"${label}:\", ${from}, ${count}, ${quoted_cxx}},\n")
  endforeach()
  string(APPEND header "};\n\n#endif\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${header}" @ONLY)
endfunction()
