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

# Runs the reader on a file holding text; returns its exit code and output.
function(run_reader text result_var output_var)
  set(file "${WORK_DIR}/case.json")
  file(WRITE "${file}" "${text}")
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
  run_reader("${text}" result out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  string(TOLOWER "${out}" lower)
  set(ok TRUE)
  set(detail "")
  if(result EQUAL 0)
    set(ok FALSE)
    set(detail "accepted")
  elseif(NOT flat MATCHES "Provisioning file ${WORK_DIR}/case.json: ${expected}")
    set(ok FALSE)
    set(detail "message was: ${flat}")
  elseif(lower MATCHES "5ec2e7")
    set(ok FALSE)
    set(detail "the key was shown")
  endif()
  report(${ok} "${name}" "${detail}")
  set(count ${count} PARENT_SCOPE)
  set(failures ${failures} PARENT_SCOPE)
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

rejects("not JSON" "{ \"id1\": " "not valid JSON")
rejects("not an object" "[1, 2]" "must hold one JSON object, got ARRAY")
rejects("empty object" "{}" "id1 is missing")
rejects_member("missing text field" field7 REMOVE "field7 is missing")
rejects_member("missing key" hash_key REMOVE "hash_key is missing")
rejects_member("unknown member" id4 "1" "unknown member \"id4\"")
rejects_member("object value" id2 "{\"a\": 1}" "id2 must be a single value, got OBJECT")
rejects_member("array value" field5 "[\"FIELD__5\"]" "field5 must be a single value, got ARRAY")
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
rejects_member("field: number" field5 "12345678" "field5 must be a JSON string of 8 printable ASCII characters, got NUMBER")

rejects_member("key: 31 digits" hash_key "\"5ec2e7c0ffee5ec2e7c0ffee5ec2e7a\"" "hash_key must be exactly 32 hexadecimal digits, got 31 characters")
rejects_member("key: 33 digits" hash_key "\"5ec2e7c0ffee5ec2e7c0ffee5ec2e7aa0\"" "hash_key must be exactly 32 hexadecimal digits, got 33 characters")
rejects_member("key: not hex" hash_key "\"5ec2e7c0ffee5ec2e7c0ffee5ec2e7zz\"" "hash_key must hold only hexadecimal digits")
rejects_member("key: 0x prefix" hash_key "\"0x5ec2e7c0ffee5ec2e7c0ffee5ec2e7\"" "hash_key must hold only hexadecimal digits")
rejects_member("key: number" hash_key "12345" "hash_key must be a JSON string of 32 hexadecimal digits, got NUMBER")

file(WRITE "${WORK_DIR}/base.json" "${base}")
# Files that must be accepted, quietly: nothing printed, so nothing of the key.
list(APPEND GOOD "${WORK_DIR}/base.json")
foreach(good IN LISTS GOOD)
  file(READ "${good}" text)
  run_reader("${text}" result out)
  if(result EQUAL 0 AND out STREQUAL "" AND EXISTS "${WORK_DIR}/case.h")
    report(TRUE "accepts ${good}" "")
  else()
    report(FALSE "accepts ${good}" "exit ${result}: ${out}")
  endif()
endforeach()

math(EXPR passed "${count} - ${failures}")
message(STATUS "provisioning: ${passed} passed, ${failures} failed")
if(failures GREATER 0)
  message(FATAL_ERROR "some provisioning cases failed")
endif()
