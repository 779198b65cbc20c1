# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Feeds the provisioning reader good and bad files and checks each verdict.
#   cmake -DREADER=<CusInfoProvisioning.cmake> -DWORK_DIR=<dir> -DGOOD=<json;...> -P check-provisioning.cmake
# Every rejection must stop with a message naming the file and the member,
# and no output may ever show the hash key.
cmake_minimum_required(VERSION 3.25)

set(key "5ec2e7c0ffee5ec2e7c0ffee5ec2e7aa")
set(base [=[{
  "id1": "0x1234", "id2": "abcd", "id3": 7,
  "field5": "FIELD__5", "field6": "FIELD__6", "field7": "FIELD__7", "field8": "FIELD__8",
  "hash_key": "@KEY@"
}]=])
string(REPLACE "@KEY@" "${key}" base "${base}")
set(failures 0)
set(count 0)

# One case or a few, by name: -DONLY=<regex> or CUSINFO_CASE=<regex> in the
# environment (ctest -R provisioning_files). A case not chosen is skipped,
# and the run says so (a full run, scripts/test.sh, unsets CUSINFO_CASE).
set(only "${ONLY}")
if(NOT only AND NOT "$ENV{CUSINFO_CASE}" STREQUAL "")
  set(only "$ENV{CUSINFO_CASE}")
  message(STATUS "CUSINFO_CASE is set: only the cases named like \"${only}\" run")
endif()
# skip_unless_chosen(): in a case function whose variable name holds its name.
macro(skip_unless_chosen)
  if(only AND NOT name MATCHES "${only}")
    return()
  endif()
endmacro()
set(members id1 id2 id3 field5 field6 field7 field8 hash_key)
list(JOIN members ", " members_listed)

# Runs the reader on a file holding text; returns its exit code and output.
function(run_reader text result_var output_var)
  set(file "${WORK_DIR}/case.json")
  file(REMOVE "${file}" "${WORK_DIR}/case.h")
  file(WRITE "${file}" "${text}")
  run_reader_on("${file}" result out)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

# Runs the reader on a given path (which may not be a regular file).
function(run_reader_on file result_var output_var)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DCUSINFO_PROVISIONING=${file}"
      "-DCUSINFO_HEADER=${WORK_DIR}/case.h" -P "${READER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

function(report ok name detail)
  math(EXPR n "${count} + 1")
  set(count ${n} PARENT_SCOPE)
  if(ok)
    message(STATUS "ok: ${name}")
  else()
    message(STATUS "FAIL: ${name}: ${detail}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  endif()
endfunction()

# A file that must be rejected with a message matching `expected`.
function(rejects name text expected)
  skip_unless_chosen()
  run_reader("${text}" result out)
  # The reader's and the work folder's paths are taken out literally (as the
  # flattened message spells them): no path is a pattern, and their hex
  # digits are not the message's.
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  foreach(path IN ITEMS READER WORK_DIR)
    string(REGEX REPLACE "[ \n]+" " " flat_path "${${path}}")
    string(REPLACE "${flat_path}" "<${path}>" flat "${flat}")
  endforeach()
  string(TOLOWER "${flat}" lower)
  set(ok TRUE)
  set(detail "")
  if(result EQUAL 0)
    set(ok FALSE)
    set(detail "accepted")
  elseif(NOT flat MATCHES "Provisioning file <WORK_DIR>/case.json: ${expected}")
    set(ok FALSE)
    set(detail "message was: ${flat}")
  elseif(lower MATCHES "5ec2e7" OR lower MATCHES "[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]")
    set(ok FALSE)
    set(detail "the key or 8 hex digits were shown: ${flat}")
  endif()
  report(${ok} "${name}" "${detail}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A file that must be accepted, quietly, with a generated header holding
# each of the given lines (e.g. "#define CUSIF_PROV_ID1 0").
function(accepts name text)
  skip_unless_chosen()
  run_reader("${text}" result out)
  set(ok TRUE)
  set(detail "")
  if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    set(ok FALSE)
    string(REGEX REPLACE "[ \n]+" " " detail "exit ${result}: ${out}")
  else()
    file(STRINGS "${WORK_DIR}/case.h" lines)
    foreach(want IN LISTS ARGN)
      if(NOT want IN_LIST lines)
        set(ok FALSE)
        set(detail "the header lacks ${want}")
      endif()
    endforeach()
  endif()
  report(${ok} "${name}" "${detail}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# The bytes of an 8-character field as the header writes them.
function(field_bytes text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
  string(REGEX REPLACE ", $" "" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# The base file with one member set to a JSON value, or removed with REMOVE.
function(rejects_member name member value expected)
  if(value STREQUAL "REMOVE")
    string(JSON text REMOVE "${base}" ${member})
  else()
    string(JSON text SET "${base}" ${member} "${value}")
  endif()
  rejects("${name}" "${text}" "${expected}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(hex "must be 1 to 4 hexadecimal digits, optionally prefixed 0x, or an integer from 0 to 65535")
set(int "must be an integer from 0 to 65535")
set(text8 "must be exactly 8 printable ASCII characters")
set(ascii "${text8} \\(0x20 to 0x7E\\), got a character outside that range")

rejects("not JSON" "{ \"id1\": " "not valid JSON at line 1, column 10")
rejects("not an object" "[1, 2]" "not valid JSON at line 1, column 1: the file must hold one JSON object")
rejects("empty object" "{}" "id1 is missing")
rejects_member("missing text field" field7 REMOVE "field7 is missing")
rejects_member("missing key" hash_key REMOVE "hash_key is missing")
rejects_member("unknown member" id4 "1" "an unknown member name at line [0-9]+, column [0-9]+; the members are")
string(REPLACE "\"id2\": \"abcd\"," "\"id2\": \"abcd\", \"id2\": 5," twice "${base}")
rejects("duplicate identifier" "${twice}" "id2 is given more than once")
string(REPLACE "\"id1\"" "\"hash_key\": \"${key}\", \"id1\"" twice "${base}")
rejects("duplicate key" "${twice}" "hash_key is given more than once")

rejects_member("identifier: prefix only" id1 "\"0x\"" "id1 ${hex}")
rejects_member("identifier: five digits" id2 "\"12345\"" "id2 ${hex}")
rejects_member("identifier: five digits after 0x" id2 "\"0x01234\"" "id2 ${hex}")
rejects_member("identifier: not hex" id3 "\"0xg1\"" "id3 ${hex}")
rejects_member("identifier: empty" id1 "\"\"" "id1 ${hex}")
rejects_member("identifier: blank" id1 "\" 12\"" "id1 ${hex}")
rejects_member("identifier: negative" id1 "-1" "id1 ${int}")
rejects_member("identifier: too large" id2 "65536" "id2 ${int}")
rejects_member("identifier: far too large" id2 "123456789012" "id2 ${int}")
rejects_member("identifier: fraction" id3 "1.5" "id3 ${int}")
rejects_member("identifier: boolean" id1 "true" "id1 must be a JSON string of hexadecimal digits or a JSON integer, got BOOLEAN")

rejects_member("field: 7 characters" field6 "\"1234567\"" "field6 ${text8}, got 7")
rejects_member("field: 9 characters" field6 "\"123456789\"" "field6 ${text8}, got 9")
rejects_member("field: empty" field8 "\"\"" "field8 ${text8}, got 0")
rejects_member("field: tab" field5 "\"1234\\t678\"" "field5 ${ascii}")
rejects_member("field: non-ASCII" field7 "\"1234567\\u00e9\"" "field7 ${ascii}")
rejects_member("field: DEL" field7 "\"1234567\\u007f\"" "field7 ${ascii}")
rejects_member("field: lone low surrogate" field7 "\"\\udc00BCDEFGH\"" "field7 ${ascii}")
rejects_member("field: control byte 0x10" field7 "\"1234567\\u0010\"" "field7 ${ascii}")
rejects_member("field: control byte 0x1F" field7 "\"\\u001f1234567\"" "field7 ${ascii}")
rejects_member("field: number" field5 "12345678" "field5 must be a JSON string of 8 printable ASCII characters, got NUMBER")

rejects_member("key: 31 digits" hash_key "\"5ec2e7c0ffee5ec2e7c0ffee5ec2e7a\"" "hash_key must be exactly 32 hexadecimal digits, got 31 characters")
rejects_member("key: 33 digits" hash_key "\"5ec2e7c0ffee5ec2e7c0ffee5ec2e7aa0\"" "hash_key must be exactly 32 hexadecimal digits, got 33 characters")
rejects_member("key: not hex" hash_key "\"5ec2e7c0ffee5ec2e7c0ffee5ec2e7zz\"" "hash_key must hold only hexadecimal digits")
rejects_member("key: upper-case letters past F" hash_key "\"5EC2E7C0FFEE5EC2E7C0FFEE5EC2E7GZ\"" "hash_key must hold only hexadecimal digits")
rejects_member("key: 0x prefix" hash_key "\"0x5ec2e7c0ffee5ec2e7c0ffee5ec2e7\"" "hash_key must hold only hexadecimal digits")
rejects_member("key: number" hash_key "12345" "hash_key must be a JSON string of 32 hexadecimal digits, got NUMBER")

# Duplicates in every spelling, also beside brackets and ";" in other values.
string(REPLACE "\"id1\": \"0x1234\"," "\"id1\": \"0x1234\", \"id\\u0031\": 2," twice "${base}")
rejects("duplicate written with an escape" "${twice}" "id1 is given more than once")
string(REPLACE "\"id3\": 7," "\"id3\": 7, \"\\u0069\\u00643\": 8," twice "${base}")
rejects("duplicate written all in escapes" "${twice}" "id3 is given more than once")
string(REPLACE "\"FIELD__5\"" "\"[ABCDEFG\", \"field6\": \"]ABCDEFG\"" twice "${base}")
rejects("duplicate beside brackets" "${twice}" "field6 is given more than once")
string(REPLACE "\"FIELD__5\"" "\"AB:;CDEF\", \"hash_key\": \"${key}\"" twice "${base}")
rejects("duplicate key beside :;" "${twice}" "hash_key is given more than once")

# Each member missing in turn.
foreach(member IN LISTS members)
  rejects_member("missing ${member}" ${member} REMOVE "${member} is missing")
endforeach()

# Text that is not JSON, or more than the one object.
set(close "\"hash_key\": \"${key}\"\n}")
string(REPLACE "${close}" "\"hash_key\": \"${key}\",\n}" text "${base}")
rejects("trailing comma" "${text}" "not valid JSON at line 5, column 1: a comma before the closing brace")
rejects("line comment" "${base}\n// note" "not valid JSON at line 6, column 1: text after the closing brace")
string(REPLACE "\"id3\": 7," "\"id3\": 7 /* \"id1\": 5, */," text "${base}")
rejects("block comment hiding a member" "${text}" "not valid JSON at line 2, column 44: comments are not JSON")
rejects("trailing text" "${base} garbage" "not valid JSON at line 5, column 3: text after the closing brace")
rejects("trailing bracket" "${base}]" "not valid JSON at line 5, column 2: text after the closing brace")
rejects("trailing number" "${base}1234" "not valid JSON at line 5, column 2: text after the closing brace")
string(ASCII 31 unit_separator)
# Values written into the text as they stand (string(JSON SET) would rewrite them).
set(id1_text "\"id1\": \"0x1234\"")
set(field5_text "\"field5\": \"FIELD__5\"")
foreach(case IN ITEMS
    "leading zero|id1_text|\"id1\": 0123|not valid JSON at line 2, column 11: a number with a leading zero"
    "two zeros|id1_text|\"id1\": 00|not valid JSON at line 2, column 11: a number with a leading zero"
    "zero byte escaped in an identifier|id1_text|\"id1\": \"0x12\\u0000\"|refused at line 2, column 15: the value of id1 holds .u0000, a zero character; JSON allows it"
    "zero byte escaped in a field|field5_text|\"field5\": \"ABCD\\u0000EFG\"|refused at line 3, column 18: the value of field5 holds .u0000"
    "unknown escape|field5_text|\"field5\": \"ABCD\\qEFG\"|not valid JSON at line 3, column 18: a raw control character or an escape that JSON does not define"
    "raw tab in a field|field5_text|\"field5\": \"ABCD\tEFG\"|not valid JSON at line 3, column 18: a raw control character"
    "unterminated string|field5_text|\"field5\": \"ABCD|not valid JSON at line 3, column 13: the value of field5 has no closing quote"
    "lone high surrogate|field5_text|\"field5\": \"ABCDEFG\\ud800\"|refused at line 3, column 21: the value of field5 holds a lone surrogate escape .*; JSON allows it"
    "lone low surrogate|field5_text|\"field5\": \"ABC\\uDC00DEFG\"|refused at line 3, column 17: the value of field5 holds a lone surrogate"
    "reversed surrogates|field5_text|\"field5\": \"ABCDEF\\udc00\\ud800\"|refused at line 3, column 20: the value of field5 holds a lone surrogate"
    "a pair, then a lone surrogate|field5_text|\"field5\": \"ABCDE\\ud83d\\ude00\\uD800\"|refused at line 3, column 31: the value of field5 holds a lone surrogate"
    "a zero character before a fault in its string|field5_text|\"field5\": \"A\\u0000\tB\"|refused at line 3, column 15: the value of field5 holds .u0000"
    "a high surrogate before an undefined escape|field5_text|\"field5\": \"AB\\ud800\\u12G4\"|refused at line 3, column 16: the value of field5 holds a lone surrogate"
    "\\u with three digits last in a string|field5_text|\"field5\": \"ABCDE\\u004\"|not valid JSON at line 3, column 19: a raw control character or an escape that JSON does not define"
    "\\u with no digit last in a string|field5_text|\"field5\": \"ABCDEFG\\u\"|not valid JSON at line 3, column 21: a raw control character or an escape"
    "a zero character in an unknown member's name|field5_text|\"field\\u0000\": 1|refused at line 3, column 9: a member name holds .u0000"
    "object value|id1_text|\"id1\": {\"a\": 1}|refused at line 2, column 10: the value of id1 is an object, not a string or an integer; JSON allows it"
    "array value|field5_text|\"field5\": [\"FIELD__5\"]|refused at line 3, column 13: the value of field5 is an array, not a string or an integer"
    "a nested value before a zero character in it|field5_text|\"field5\": [\"A\\u0000\"]|refused at line 3, column 13: the value of field5 is an array"
    "a nested value of an unknown member|field5_text|\"fielt5\": {}|refused at line 3, column 13: the value of an unknown member is an object"
    "a number's fault in the object|field5_text|\"field5\": 1.x|not valid JSON at line 3, column 15: a fraction without digits in the value of field5"
    "an unknown member's value is not named|field5_text|\"fielt5\": \"A\tB\"|not valid JSON at line 3, column 15: a raw control character or an escape that JSON does not define in the value of an unknown member"
    "raw control byte 0x1F|field5_text|\"field5\": \"ABCD${unit_separator}EFG\"|not valid JSON at line 3, column 18: a raw control character")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 original)
  list(GET case 2 replacement)
  list(GET case 3 expected)
  string(REPLACE "${${original}}" "${replacement}" text "${base}")
  if(name STREQUAL "unterminated string")
    string(FIND "${text}" "ABCD" at)
    math(EXPR at "${at} + 4")
    string(SUBSTRING "${text}" 0 ${at} text)
  endif()
  rejects("${name}" "${text}" "${expected}")
endforeach()
# A nested value is refused at its first byte; nothing after it is read.
string(REPEAT "[" 3000 deep)
set(nested "refused at line 1, column 9: the value of id1 is an array")
rejects("deep nesting, never closed" "{\"id1\": ${deep}" "${nested}")
string(REPEAT "]" 3000 closed)
rejects("deep nesting, closed" "{\"id1\": ${deep}${closed}}" "${nested}")
rejects("deep nesting, closed once too often" "{\"id1\": ${deep}${closed}]}" "${nested}")
rejects("nesting of both kinds, a fault inside" "{\"id1\": [{\"a\": [[1, {}], []]}, 2, {\"b\" 3}]}" "${nested}")
rejects("nesting with numbers and literals that are not JSON" "{\"id1\": [1., -, nul, NaN]}" "${nested}")

# A number or a literal that is not JSON is named at the byte where it
# stops being JSON, with its fault; as the whole file, it is no object.
foreach(case IN ITEMS "-x|9|a minus without digits" "-|9|a minus without digits"
    "-Infinity|9|a minus without digits" "1.x|10|a fraction without digits" "1.|10|a fraction without digits"
    "1.e5|10|a fraction without digits" "1e|10|an exponent without digits" "1E+|11|an exponent without digits"
    "1.5e-x|13|an exponent without digits" "-01|10|a number with a leading zero"
    "tru|11|an unknown literal" "nan|9|an unknown literal" "fals|12|an unknown literal" "nul|11|an unknown literal"
    "NaN|8|a string or an integer expected" "Infinity|8|a string or an integer expected"
    "truex|12|a comma or the closing brace expected" "1.5.3|11|a comma or the closing brace expected"
    "1e5.5|11|a comma or the closing brace expected")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 value)
  list(GET case 1 column)
  list(GET case 2 expected)
  rejects("value ${value}" "{\"id1\":${value}}" "not valid JSON at line 1, column ${column}: ${expected}")
  # Cut after the value, the file ends where the closing brace stood.
  if(NOT expected MATCHES "expected$")
    string(LENGTH "{\"id1\":${value}" length)
    math(EXPR last "${length} + 1")
    if(column LESS last)
      set(last ${column})
    endif()
    rejects("value ${value} last in the file" "{\"id1\":${value}" "not valid JSON at line 1, column ${last}: ${expected}")
  endif()
endforeach()
foreach(text IN ITEMS "-" "1." "nul" "[1.]" "[1,-]" "[1,nul]")
  rejects("the whole file ${text}" "${text}" "not valid JSON at line 1, column 1: the file must hold one JSON object")
endforeach()

# Of several faults the first of: the size, the encoding, the first place
# the text stops being one strict JSON object, the members.
foreach(case IN ITEMS
    "a nested value before a syntax fault|{\"id1\": {\"a\": 1}, \"id2\" 2}|refused at line 1, column 9: the value of id1 is an object"
    "a syntax fault before a nested value|{\"id1\" 1, \"id2\": [1]}|not valid JSON at line 1, column 8: a colon"
    "an unknown member before a nested value|{\"idx\": 1, \"id1\": [1]}|refused at line 1, column 19: the value of id1 is an array"
    "a repeated member before a nested value|{\"id1\": 1, \"id1\": {}}|refused at line 1, column 19: the value of id1 is an object"
    "a zero character before a nested value|{\"id1\": \"\\u0000\", \"id2\": []}|refused at line 1, column 10: the value of id1 holds .u0000"
    "a number's fault before a nested value|{\"id1\": 1., \"id2\": []}|not valid JSON at line 1, column 11: a fraction without digits"
    "a repeated member before a syntax fault|{\"id1\": 1, \"id1\": 2, }|not valid JSON at line 1, column 22: a comma before the closing brace"
    "an unknown member before an undefined escape|{\"idx\": 1, \"id1\": \"\\q\"}|not valid JSON at line 1, column 20: a raw control character or an escape"
    "a zero character before a syntax fault|{\"id1\": \"\\u0000\", \"id2\" 2}|refused at line 1, column 10: the value of id1 holds .u0000"
    "a syntax fault before a zero character|{\"id1\" 1, \"id2\": \"\\u0000\"}|not valid JSON at line 1, column 8: a colon"
    "not an object, whatever follows|[1, 2, \"\\u0000\"]|not valid JSON at line 1, column 1: the file must hold one JSON object"
    "an unknown member before a repeated one|{\"idx\": 1, \"id1\": 1, \"id1\": 1}|an unknown member name at line 1, column 2"
    "a repeated member before a missing one|{\"id1\": 1, \"id1\": 1}|id1 is given more than once"
    "a missing member before a wrong value|{\"id1\": true}|id2 is missing")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 text)
  list(GET case 2 expected)
  rejects("order: ${name}" "${text}" "${expected}")
endforeach()
# The key's length counts characters, whatever their encoding.
string(ASCII 195 169 e_acute)
string(SUBSTRING "${key}" 1 -1 key31)
foreach(case IN ITEMS
    "32 characters, one of two bytes|${key31}${e_acute}|must hold only hexadecimal digits"
    "33 characters, one of two bytes|${key}${e_acute}|must be exactly 32 hexadecimal digits, got 33 characters"
    "32 characters, one an escape beyond ASCII|${key31}\\u00e9|must hold only hexadecimal digits"
    "32 characters, one a surrogate pair|${key31}\\ud83d\\ude00|must hold only hexadecimal digits"
    "33 characters, one a surrogate pair|${key}\\ud83d\\ude00|must be exactly 32 hexadecimal digits, got 33 characters")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 value)
  list(GET case 2 expected)
  string(REPLACE "\"${key}\"" "\"${value}\"" text "${base}")
  rejects("key: ${name}" "${text}" "hash_key ${expected}")
endforeach()
rejects("single quotes" "{'id1': 1}" "not valid JSON at line 1, column 2: a member name in double quotes expected")
# reads_path(NAME PATH REGEX): the reader's verdict on PATH; REGEX "" means
# accepted quietly, otherwise rejected with a message matching it.
# reads_path_exactly NAME PATH REASON: the reader refuses PATH with exactly
# the message "Provisioning file PATH: REASON", found as text (the path is
# no pattern) where CMake's line breaks are blanks.
function(reads_path_exactly name path reason)
  skip_unless_chosen()
  run_reader_on("${path}" result out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  string(REGEX REPLACE "[ \n]+" " " want " Provisioning file ${path}: ${reason} Call Stack ")
  string(FIND "${flat}" "${want}" at)
  set(ok FALSE)
  if(NOT result EQUAL 0 AND NOT at EQUAL -1)
    set(ok TRUE)
  endif()
  report(${ok} "${name}" "exit ${result}: ${out}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

function(reads_path name path expected)
  skip_unless_chosen()
  run_reader_on("${path}" result out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(expected STREQUAL "")
    set(ok FALSE)
    if(result EQUAL 0 AND out STREQUAL "")
      set(ok TRUE)
    endif()
  else()
    set(ok FALSE)
    if(NOT result EQUAL 0 AND flat MATCHES "${expected}")
      set(ok TRUE)
    endif()
  endif()
  report(${ok} "${name}" "exit ${result}: ${flat}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# reads_bytes "NAME|BYTES|EXPECTED" PREFIX: the reader on a file of BYTES
# (printf's escapes) refuses it with PREFIX and EXPECTED.
function(reads_bytes case prefix)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 bytes)
  list(GET case 2 expected)
  execute_process(COMMAND printf "${bytes}" OUTPUT_FILE "${WORK_DIR}/bytes.json")
  reads_path("${name}" "${WORK_DIR}/bytes.json" "bytes.json: ${prefix}${expected}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Bytes as they stand in the file (written by printf: CMake strings hold no
# NUL, and CMake's text reads drop a CR before an LF), reported at their
# line and column: a line ends at an LF, a CR LF or a CR alone; positions
# count after a byte-order mark.
set(bad "a byte that is not UTF-8")
foreach(case IN ITEMS
    "NUL byte after the object|{\"id1\": 1}\\000|line 1, column 11: a NUL byte"
    "NUL byte first|\\000{}|line 1, column 1: a NUL byte"
    "NUL byte after a byte-order mark|\\357\\273\\277{\\n\\000|line 2, column 1: a NUL byte"
    "NUL byte after a byte-order mark, on line 1|\\357\\273\\277{\\000|line 1, column 2: a NUL byte"
    "invalid UTF-8 in a field|{\"field5\": \"ABCDEFG\\303(\"}|line 1, column 20: ${bad} .0xc3."
    "a lone continuation byte|{\\n \\200}|line 2, column 2: ${bad} .0x80."
    "an overlong slash|{\"a\\300\\257\": 1}|line 1, column 4: ${bad} .0xc0."
    "an encoded surrogate|{\"\\355\\240\\200\": 1}|line 1, column 3: ${bad} .0xed."
    "U+110000, beyond the last character|{\"\\364\\220\\200\\200\": 1}|line 1, column 3: ${bad} .0xf4."
    "a lead byte beyond U+10FFFF|{\"\\365\\200\\200\\200\": 1}|line 1, column 3: ${bad} .0xf5."
    "U+07FF overlong in three bytes|{\"\\340\\237\\277\": 1}|line 1, column 3: ${bad} .0xe0."
    "an overlong slash in three bytes|{\"\\340\\200\\257\": 1}|line 1, column 3: ${bad} .0xe0."
    "U+7F overlong in two bytes|{\"\\301\\277\": 1}|line 1, column 3: ${bad} .0xc1."
    "U+FFFF overlong in four bytes|{\"\\360\\217\\277\\277\": 1}|line 1, column 3: ${bad} .0xf0."
    "the last surrogate, encoded|{\"\\355\\277\\277\": 1}|line 1, column 3: ${bad} .0xed."
    "a three-byte character cut short|{\"\\342\\202\": 1}|line 1, column 3: ${bad} .0xe2."
    "a bad byte before an LF|{\\377}\\n|line 1, column 2: ${bad} .0xff."
    "a bad byte after a CR LF line|{\\r\\n \\377}|line 2, column 2: ${bad}"
    "a NUL byte after a CR LF line|{\\r\\n\\000}|line 2, column 1: a NUL byte"
    "a bad byte after a CR line|{\\r \\377}|line 2, column 2: ${bad}"
    "a bad byte after CR, CR LF|{\\r\\r\\n\\377}|line 3, column 1: ${bad}"
    "a bad byte after LF, CR|{\\n\\r\\377}|line 3, column 1: ${bad}"
    "a bad byte between CR LF lines|{\\r\\n  \"\\377\\r\\n}|line 2, column 4: ${bad}"
    "the encoding before the syntax|[1, \\377]|line 1, column 5: ${bad}")
  reads_bytes("${case}" "not valid JSON at ")
endforeach()
foreach(case IN ITEMS
    "the end of a file ending in a lone CR|{\"id1\": 1\\r|not valid JSON at line 2, column 1: a comma or the closing brace"
    "the end of a file ending in CR LF|{\"id1\": 1\\r\\n|not valid JSON at line 2, column 1: a comma or the closing brace"
    "a syntax fault after CR line ends|{\\r\\r  \"id1\" 1}|not valid JSON at line 3, column 9: a colon"
    "a syntax fault after CR LF line ends|{\\r\\n\\r\\n  \"id1\" 1}|not valid JSON at line 3, column 9: a colon"
    "a raw CR before an LF in a string|{\"id1\": \"1\\r\\n\"}|not valid JSON at line 1, column 11: a raw control character"
    "a syntax fault after a byte-order mark|\\357\\273\\277{\"id1\" 1}|not valid JSON at line 1, column 8: a colon"
    "a zero character after a byte-order mark|\\357\\273\\277{\"id1\": \"\\\\u0000\"}|refused at line 1, column 10: the value of id1 holds .u0000"
    "U+10FFFF, the last character, passes the encoding|{\"\\364\\217\\277\\277\": 1}|an unknown member name at line 1, column 2"
    "U+0080, the first of two bytes, passes|{\"\\302\\200\": 1}|an unknown member name at line 1, column 2"
    "U+0800, the first of three bytes, passes|{\"\\340\\240\\200\": 1}|an unknown member name at line 1, column 2"
    "U+D7FF, the last before the surrogates, passes|{\"\\355\\237\\277\": 1}|an unknown member name at line 1, column 2"
    "U+E000, the first after the surrogates, passes|{\"\\356\\200\\200\": 1}|an unknown member name at line 1, column 2"
    "U+10000, the first of four bytes, passes|{\"\\360\\220\\200\\200\": 1}|an unknown member name at line 1, column 2"
    "a backslash last in the file|{\"id1\": \"ab\\134|not valid JSON at line 1, column 9: the value of id1 has no closing quote"
    "\\u with two digits at the file's end|{\"id1\": \"\\\\u00|not valid JSON at line 1, column 10: a raw control character or an escape")
  reads_bytes("${case}" "")
endforeach()

# Member names are never shown: a mistyped name can hold key digits.
foreach(case IN ITEMS "the key|${key}" "the key after a name|hash_key=${key}" "a typo|hash-key"
    "a tab|id\\t1" "key digits in pieces|0123456-789abcd" "a short name|id4" "an empty name|")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 label)
  list(GET case 1 name)
  rejects("unknown member: ${label}" "{\n  \"${name}\": 1}"
    "an unknown member name at line 2, column 3; the members are ${members_listed}")
endforeach()

# A zero byte is refused after every escape that can stand before it: a
# \\ before it must not hide it (once it did, and the field was cut).
foreach(escape IN ITEMS "\\\\" "\\\\\\\\" "\\\"" "\\/" "\\b" "\\f" "\\n" "\\r" "\\t" "\\u0041" "\\u005c" "\\u005C")
  # The string opens at column 13: the \u0000 follows 7 or 6 characters and the escape.
  string(LENGTH "${escape}" length)
  math(EXPR column "21 + ${length}")
  string(REPLACE "\"FIELD__5\"" "\"ABCDEFG${escape}\\u0000XYZ\"" text "${base}")
  rejects("zero byte after ${escape}" "${text}" "refused at line 3, column ${column}: the value of field5 holds .u0000")
  math(EXPR column "20 + ${length}")
  string(REPLACE "\"FIELD__5\"" "\"ABCDEF${escape}\\u0000\"" text "${base}")
  rejects("zero byte last, after ${escape}" "${text}" "refused at line 3, column ${column}: the value of field5 holds .u0000")
endforeach()
# An escaped backslash before "u0000" is text, not a zero byte.
string(REPLACE "\"FIELD__5\"" "\"AB\\\\u0000\"" text "${base}")
field_bytes("AB\\u0000" bytes)
accepts("an escaped backslash before u0000" "${text}" "#define CUSIF_PROV_FIELD5 ${bytes}")

# Identifiers are plain digits: JSON numbers with a sign, fraction or
# exponent are refused even where their value is an integer in range.
foreach(number IN ITEMS "-0" "-1" "1e2" "1E2" "1.0" "65535.0" "6.5535e4" "0e0")
  string(REPLACE "\"id1\": \"0x1234\"" "\"id1\": ${number}" text "${base}")
  rejects("identifier ${number}" "${text}" "id1 ${int}, written as plain digits .no sign, fraction or exponent.")
endforeach()

# The size limit, at its edge: blanks pad the file to an exact size.
string(LENGTH "${base}" base_size)
foreach(size_verdict IN ITEMS "8192|accepted" "8193|refused")
  string(REPLACE "|" ";" size_verdict "${size_verdict}")
  list(GET size_verdict 0 size)
  list(GET size_verdict 1 verdict)
  math(EXPR padding "${size} - ${base_size}")
  string(REPEAT " " ${padding} blanks)
  if(verdict STREQUAL "accepted")
    accepts("a file of ${size} bytes" "${blanks}${base}" "#define CUSIF_PROV_ID3 7")
  else()
    rejects("a file of ${size} bytes" "${blanks}${base}" "is larger than 8192 bytes")
  endif()
endforeach()

# Paths that are not readable regular files fail at once; odd paths work.
file(MAKE_DIRECTORY "${WORK_DIR}/a directory.json")
file(REMOVE "${WORK_DIR}/fifo.json")
execute_process(COMMAND mkfifo "${WORK_DIR}/fifo.json")
reads_path("a directory: not a regular file" "${WORK_DIR}/a directory.json" "not a regular file")
reads_path("a FIFO: not a regular file" "${WORK_DIR}/fifo.json" "not a regular file")
# The system's reason whole, where a folder of the path holds ": " as the
# system's own message does.
file(MAKE_DIRECTORY "${WORK_DIR}/a: b")
file(WRITE "${WORK_DIR}/a: b/file.json" "${base}")
foreach(row IN ITEMS "missing file|missing.json|no such file"
    "missing, in a folder with ': '|a: b/missing.json|no such file"
    "a file as a folder of the path, in a folder with ': '|a: b/file.json/x.json|cannot be opened: not a directory")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 path)
  list(GET row 2 reason)
  reads_path_exactly("${name}" "${WORK_DIR}/${path}" "${reason}")
endforeach()
# Paths that exist but lead to no file say why: a loop, a chain longer than
# the system follows (40 links), a link to nothing, a file as a folder.
# The chain lies in the work folder's real path: links in the path count
# towards the 40 too, and the work folder may be reached through one.
file(REAL_PATH "${WORK_DIR}" real_work)
file(WRITE "${WORK_DIR}/linked.json" "${base}")
set(link "linked.json")
foreach(step RANGE 1 45)
  file(CREATE_LINK "${link}" "${real_work}/chain-${step}" SYMBOLIC)
  set(link "chain-${step}")
endforeach()
file(CREATE_LINK "loop-b" "${WORK_DIR}/loop-a" SYMBOLIC)
file(CREATE_LINK "loop-a" "${WORK_DIR}/loop-b" SYMBOLIC)
file(CREATE_LINK "missing.json" "${WORK_DIR}/dangling" SYMBOLIC)
set(too_many "cannot be opened: too many levels of symbolic links .a loop, or a chain too long.")
reads_path("a chain of 40 links" "${real_work}/chain-40" "")
reads_path("a chain of 41 links" "${real_work}/chain-41" "chain-41: ${too_many}")
reads_path("a symbolic-link loop" "${WORK_DIR}/loop-a" "loop-a: ${too_many}")
reads_path("a loop as a folder of the path" "${WORK_DIR}/loop-a/x.json" "x.json: ${too_many}")
reads_path("a dangling link" "${WORK_DIR}/dangling" "dangling: cannot be opened: a symbolic link to nothing .a dangling link.")
reads_path("a file as a folder of the path" "${WORK_DIR}/linked.json/x.json" "x.json: cannot be opened: not a directory")
# A file that exists but cannot be read, in the owner-only work folder.
# Root reads everything: as root the reader runs without its capabilities,
# so that the file's mode holds for it as for any owner.
function(reads_unreadable name)
  skip_unless_chosen()
  set(file "${WORK_DIR}/unreadable.json")
  file(WRITE "${file}" "${base}")
  file(CHMOD "${file}" PERMISSIONS OWNER_WRITE)
  set(no_capabilities "")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    set(no_capabilities setpriv --bounding-set=-all --inh-caps=-all)
  endif()
  execute_process(COMMAND ${no_capabilities} "${CMAKE_COMMAND}" "-DCUSINFO_PROVISIONING=${file}"
      "-DCUSINFO_HEADER=${WORK_DIR}/case.h" -P "${READER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  set(ok FALSE)
  if(NOT result EQUAL 0 AND flat MATCHES "unreadable.json: cannot be read")
    set(ok TRUE)
  endif()
  report(${ok} "${name}" "exit ${result}: ${flat}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
endfunction()
reads_unreadable("a file that exists but cannot be read")

set(odd "${WORK_DIR}/odd;path [x] $.json")
file(WRITE "${odd}" "${base}")
reads_path("a path with ; blanks and brackets" "${odd}" "")

# Valid awkward values, accepted with their exact bytes.
foreach(field IN ITEMS "~~~~~~~~" " ~ ~ ~ ~" "[ABCDEFG" "ABCDEFG[" "]ABCDEFG" "[[]]]]]]" "AB:;CDEF" "EU [V2  " "\${x}@;;;" "a\\b\"c  d")
  field_bytes("${field}" bytes)
  string(REPLACE "\\" "\\\\" json "${field}")
  string(REPLACE "\"" "\\\"" json "${json}")
  string(JSON text SET "${base}" field6 "\"${json}\"")
  accepts("field6 ${field}" "${text}" "#define CUSIF_PROV_FIELD6 ${bytes}")
endforeach()
string(JSON text SET "${base}" field7 "\"\\u0041\\/\\\"CDEFG\"")
field_bytes("A/\"CDEFG" bytes)
accepts("field7 with escapes of printable characters" "${text}" "#define CUSIF_PROV_FIELD7 ${bytes}")
set(bounds "${base}")
string(JSON bounds SET "${bounds}" id1 "0")
string(JSON bounds SET "${bounds}" id2 "65535")
string(JSON bounds SET "${bounds}" id3 "\"0x0\"")
accepts("identifiers 0, 65535, 0x0" "${bounds}" "#define CUSIF_PROV_ID1 0" "#define CUSIF_PROV_ID2 65535" "#define CUSIF_PROV_ID3 0")
string(JSON bounds SET "${bounds}" id1 "\"FFFF\"")
string(JSON bounds SET "${bounds}" id2 "\"0XFFFF\"")
accepts("identifiers FFFF, 0XFFFF" "${bounds}" "#define CUSIF_PROV_ID1 65535" "#define CUSIF_PROV_ID2 65535")
string(REPLACE "\n" "\r\n" crlf "${base}")
accepts("CRLF line ends" "${crlf}" "#define CUSIF_PROV_ID3 7")
accepts("whitespace before the object" " \t\r\n${base}" "#define CUSIF_PROV_ID3 7")
# CMake reads a CR before an LF as nothing; a CR alone is whitespace of its own.
string(REPLACE "\n" "\r" cr_alone "${base}")
accepts("a carriage return alone as whitespace" "${cr_alone}" "#define CUSIF_PROV_ID3 7")
string(REPLACE "\"FIELD__5\"" "\"AB\\/CD\\/EF\"" text "${base}")
field_bytes("AB/CD/EF" bytes)
accepts("\\/ written as it stands" "${text}" "#define CUSIF_PROV_FIELD5 ${bytes}")
string(REPLACE "\"FIELD__5\"" "\"ABCDEF\\u41\"" text "${base}")
rejects("a \\u escape with two digits" "${text}" "not valid JSON at line 3, column 20: a raw control character or an escape")
string(ASCII 239 187 191 bom)
accepts("a byte-order mark first" "${bom}${base}" "#define CUSIF_PROV_ID3 7")
accepts("no whitespace at all" "{\"id1\":1,\"id2\":2,\"id3\":3,\"field5\":\"12345678\",\"field6\":\"12345678\",\"field7\":\"12345678\",\"field8\":\"12345678\",\"hash_key\":\"${key}\"}" "#define CUSIF_PROV_ID2 2")

file(WRITE "${WORK_DIR}/base.json" "${base}")
# Files that must be accepted, quietly: nothing printed, so nothing of the key.
list(APPEND GOOD "${WORK_DIR}/base.json")
foreach(good IN LISTS GOOD)
  if(only AND NOT "accepts ${good}" MATCHES "${only}")
    continue()
  endif()
  file(READ "${good}" text)
  run_reader("${text}" result out)
  if(result EQUAL 0 AND out STREQUAL "" AND EXISTS "${WORK_DIR}/case.h")
    report(TRUE "accepts ${good}" "")
  else()
    report(FALSE "accepts ${good}" "exit ${result}: ${out}")
  endif()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "no provisioning case is named like \"${only}\"")
endif()
math(EXPR passed "${count} - ${failures}")
set(narrowed "")
if(only)
  set(narrowed " (only the cases named like \"${only}\")")
endif()
message(STATUS "provisioning: ${passed} passed, ${failures} failed${narrowed}")
if(failures GREATER 0)
  message(FATAL_ERROR "some provisioning cases failed")
endif()
