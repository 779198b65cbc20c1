# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Reads a provisioning file (JSON) and writes the header that carries its
# values into the library as numeric constants.
#
#   cusinfo_write_provisioning_header(<json file> <header>)
#
# The file is one JSON object whose members are the eight names below, each
# given once, each value a string or an integer. The raw text is checked
# against that shape before anything is decoded, so a file that a lenient
# parser would read one way and a person another is refused. Any fault stops
# with one message that names the file and the member or the line and column,
# and says what is wrong. No message quotes the file's text, so none shows
# the hash key.
#
# Script mode, used by the tests:
#   cmake -DCUSINFO_PROVISIONING=<json> -DCUSINFO_HEADER=<header> -P CusInfoProvisioning.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
include_guard(GLOBAL)

set(_CUSINFO_MEMBERS id1 id2 id3 field5 field6 field7 field8 hash_key)
set(_CUSINFO_MAX_BYTES 8192)
# The hex of a run of printable ASCII bytes (0x20 to 0x7E).
set(_CUSINFO_PRINTABLE_HEX "^(2[0-9a-f]|[3-6][0-9a-f]|7[0-9a-e])*$")

function(_cusinfo_fail file member what)
  if(member STREQUAL "")
    message(FATAL_ERROR "Provisioning file ${file}: ${what}")
  else()
    message(FATAL_ERROR "Provisioning file ${file}: ${member} ${what}")
  endif()
endfunction()

# "line L, column C" of byte offset pos in text (both counted from 1; a
# column counts bytes).
function(_cusinfo_position text pos out)
  string(SUBSTRING "${text}" 0 ${pos} before)
  string(REGEX REPLACE "[^\n]" "" newlines "${before}")
  string(LENGTH "${newlines}" line)
  math(EXPR line "${line} + 1")
  string(FIND "${before}" "\n" last_newline REVERSE)
  math(EXPR column "${pos} - ${last_newline}")
  set(${out} "line ${line}, column ${column}" PARENT_SCOPE)
endfunction()

# Stops with "not valid JSON at line L, column C: what"; pos is a byte offset.
function(_cusinfo_syntax_error file text pos what)
  _cusinfo_position("${text}" ${pos} where)
  _cusinfo_fail("${file}" "" "not valid JSON at ${where}: ${what}")
endfunction()

# Turns "41424a" into "0x41, 0x42, 0x4a" (valid in C and in assembler).
function(_cusinfo_hex_to_bytes hex out)
  string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1, " bytes "${hex}")
  string(REGEX REPLACE ", $" "" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# Reads the members of the object in text: sets <member>_type (STRING,
# NUMBER, BOOLEAN or NULL) and <member>_value (decoded) in the caller.
function(_cusinfo_parse file text)
  string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 controls)
  set(ws "^[ \t\r\n]+")
  set(hexdigit "[0-9a-fA-F]")
  set(string_prefix "^\"([^\"\\\\${controls}]|\\\\[\"\\\\/bfnrt]|\\\\u${hexdigit}${hexdigit}${hexdigit}${hexdigit})*")
  string(LENGTH "${text}" size)
  set(pos 0)
  set(seen "")

  # _cusinfo_skip(): moves pos past whitespace; sets rest to what follows.
  macro(_cusinfo_skip)
    string(SUBSTRING "${text}" ${pos} -1 rest)
    string(REGEX MATCH "${ws}" spaces "${rest}")
    string(LENGTH "${spaces}" skipped)
    math(EXPR pos "${pos} + ${skipped}")
    string(SUBSTRING "${rest}" ${skipped} -1 rest)
  endmacro()
  # _cusinfo_read_string(what): the string token at pos, decoded into decoded.
  macro(_cusinfo_read_string what)
    string(REGEX MATCH "${string_prefix}" token "${rest}")
    string(LENGTH "${token}" token_length)
    string(SUBSTRING "${rest}" ${token_length} 1 after)
    if(NOT after STREQUAL "\"")
      math(EXPR bad "${pos} + ${token_length}")
      if(bad GREATER_EQUAL size)
        _cusinfo_syntax_error("${file}" "${text}" ${pos} "${what} has no closing quote")
      endif()
      _cusinfo_syntax_error("${file}" "${text}" ${bad}
        "a raw control character or an escape that JSON does not define in ${what}")
    endif()
    string(APPEND token "\"")
    # A \u0000 would cut the decoded text short: refuse it. It is an escape
    # when an even number of backslashes (escaped backslashes) precedes it;
    # matched on the token itself, never through a CMake list, in which a
    # backslash before the separator would join two elements.
    if(token MATCHES "[^\\\\](\\\\\\\\)*\\\\u0000")
      _cusinfo_syntax_error("${file}" "${text}" ${pos} "${what} holds \\u0000, a zero byte")
    endif()
    # CMake's own parser refuses some escapes that pass the pattern (a lone
    # or reversed surrogate): its message would quote the text, so say ours.
    string(JSON decoded ERROR_VARIABLE decode_error GET "[${token}]" 0)
    if(decode_error)
      _cusinfo_syntax_error("${file}" "${text}" ${pos}
        "${what} holds a \\u escape that is no character (a lone or reversed surrogate)")
    endif()
    math(EXPR pos "${pos} + ${token_length} + 1")
  endmacro()

  _cusinfo_skip()
  if(NOT rest MATCHES "^{")
    _cusinfo_syntax_error("${file}" "${text}" ${pos} "the file must hold one JSON object, starting with {")
  endif()
  math(EXPR pos "${pos} + 1")
  _cusinfo_skip()
  set(expect_member TRUE)
  if(rest MATCHES "^}")
    set(expect_member FALSE)
  endif()
  while(expect_member)
    if(NOT rest MATCHES "^\"")
      if(rest MATCHES "^}")
        _cusinfo_syntax_error("${file}" "${text}" ${pos} "a comma before the closing brace")
      endif()
      _cusinfo_syntax_error("${file}" "${text}" ${pos} "a member name in double quotes expected")
    endif()
    set(name_pos ${pos})
    _cusinfo_read_string("a member name")
    set(name "${decoded}")
    if(name IN_LIST _CUSINFO_MEMBERS)
      set(member "${name}")
      if(member IN_LIST seen)
        _cusinfo_fail("${file}" ${member} "is given more than once")
      endif()
      list(APPEND seen ${member})
    else()
      # Never shown: a name can be mistyped key material.
      _cusinfo_position("${text}" ${name_pos} where)
      string(REPLACE ";" ", " members "${_CUSINFO_MEMBERS}")
      _cusinfo_fail("${file}" "" "an unknown member name at ${where}; the members are ${members}")
    endif()
    _cusinfo_skip()
    if(NOT rest MATCHES "^:")
      _cusinfo_syntax_error("${file}" "${text}" ${pos} "a colon after the member name expected")
    endif()
    math(EXPR pos "${pos} + 1")
    _cusinfo_skip()
    if(rest MATCHES "^\"")
      _cusinfo_read_string("the value of ${member}")
      set(${member}_type STRING PARENT_SCOPE)
      set(${member}_value "${decoded}" PARENT_SCOPE)
    elseif(rest MATCHES "^(-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][-+]?[0-9]+)?)")
      set(number "${CMAKE_MATCH_1}")
      string(LENGTH "${number}" length)
      string(SUBSTRING "${rest}" ${length} 1 after)
      if(after MATCHES "[0-9]")
        _cusinfo_syntax_error("${file}" "${text}" ${pos} "a number with a leading zero")
      endif()
      math(EXPR pos "${pos} + ${length}")
      set(${member}_type NUMBER PARENT_SCOPE)
      set(${member}_value "${number}" PARENT_SCOPE)
    elseif(rest MATCHES "^(true|false|null)")
      string(LENGTH "${CMAKE_MATCH_1}" length)
      if(CMAKE_MATCH_1 STREQUAL "null")
        set(${member}_type NULL PARENT_SCOPE)
      else()
        set(${member}_type BOOLEAN PARENT_SCOPE)
      endif()
      math(EXPR pos "${pos} + ${length}")
    elseif(rest MATCHES "^{")
      _cusinfo_fail("${file}" ${member} "must be a single value, got OBJECT")
    elseif(rest MATCHES "^\\[")
      _cusinfo_fail("${file}" ${member} "must be a single value, got ARRAY")
    else()
      _cusinfo_syntax_error("${file}" "${text}" ${pos} "a string or an integer expected as the value of ${member}")
    endif()
    _cusinfo_skip()
    if(rest MATCHES "^,")
      math(EXPR pos "${pos} + 1")
      _cusinfo_skip()
    elseif(rest MATCHES "^}")
      set(expect_member FALSE)
    elseif(rest MATCHES "^/")
      _cusinfo_syntax_error("${file}" "${text}" ${pos} "comments are not JSON")
    else()
      _cusinfo_syntax_error("${file}" "${text}" ${pos} "a comma or the closing brace expected")
    endif()
  endwhile()
  math(EXPR pos "${pos} + 1")
  _cusinfo_skip()
  if(NOT rest STREQUAL "")
    _cusinfo_syntax_error("${file}" "${text}" ${pos} "text after the closing brace")
  endif()
  foreach(member IN LISTS _CUSINFO_MEMBERS)
    if(NOT member IN_LIST seen)
      _cusinfo_fail("${file}" ${member} "is missing")
    endif()
  endforeach()
endfunction()

# An identifier: 1-4 hex digits as a string (0x prefix optional) or an integer 0-65535.
function(_cusinfo_identifier file member type value out)
  set(up_to_3 "[0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?")
  if(type STREQUAL "STRING")
    if(NOT value MATCHES "^(0[xX])?([0-9a-fA-F]${up_to_3})$")
      _cusinfo_fail("${file}" ${member}
        "must be 1 to 4 hexadecimal digits, optionally prefixed 0x, or an integer from 0 to 65535")
    endif()
    math(EXPR number "0x${CMAKE_MATCH_2}")
  elseif(type STREQUAL "NUMBER")
    # Six digits or more are out of range before any arithmetic can overflow.
    if(NOT value MATCHES "^[0-9]+$" OR value MATCHES "......" OR value GREATER 65535)
      _cusinfo_fail("${file}" ${member}
        "must be an integer from 0 to 65535, written as plain digits (no sign, fraction or exponent)")
    endif()
    set(number "${value}")
  else()
    _cusinfo_fail("${file}" ${member}
      "must be a JSON string of hexadecimal digits or a JSON integer, got ${type}")
  endif()
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

# A text field: exactly 8 printable ASCII characters (0x20-0x7E), checked as bytes.
function(_cusinfo_field file member type value out)
  if(NOT type STREQUAL "STRING")
    _cusinfo_fail("${file}" ${member} "must be a JSON string of 8 printable ASCII characters, got ${type}")
  endif()
  string(HEX "${value}" hex)
  string(LENGTH "${hex}" digits)
  math(EXPR length "${digits} / 2")
  if(NOT hex MATCHES "${_CUSINFO_PRINTABLE_HEX}")
    _cusinfo_fail("${file}" ${member} "must be exactly 8 printable ASCII characters \
(0x20 to 0x7E), got a character outside that range")
  endif()
  if(NOT length EQUAL 8)
    _cusinfo_fail("${file}" ${member} "must be exactly 8 printable ASCII characters, got ${length}")
  endif()
  _cusinfo_hex_to_bytes("${hex}" bytes)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# The hash key: exactly 32 hex digits. Messages give lengths, never the value.
function(_cusinfo_hash_key file type value out)
  if(NOT type STREQUAL "STRING")
    _cusinfo_fail("${file}" hash_key "must be a JSON string of 32 hexadecimal digits, got ${type}")
  endif()
  string(LENGTH "${value}" length)
  if(NOT length EQUAL 32)
    _cusinfo_fail("${file}" hash_key "must be exactly 32 hexadecimal digits, got ${length} characters")
  endif()
  if(NOT value MATCHES "^[0-9a-fA-F]+$")
    _cusinfo_fail("${file}" hash_key "must hold only hexadecimal digits (0-9, a-f, A-F)")
  endif()
  _cusinfo_hex_to_bytes("${value}" bytes)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# Reads the file's bytes into out, refusing what is not a readable regular
# file (a FIFO would block the configure), a large file, NUL bytes and
# bytes that are not UTF-8.
function(_cusinfo_read file out)
  # Not EXISTS: it is false for a file that exists but cannot be read.
  execute_process(COMMAND test -e "${file}" RESULT_VARIABLE missing)
  if(NOT missing EQUAL 0)
    _cusinfo_fail("${file}" "" "no such file")
  endif()
  execute_process(COMMAND test -f "${file}" RESULT_VARIABLE not_regular)
  if(NOT not_regular EQUAL 0)
    _cusinfo_fail("${file}" "" "not a regular file")
  endif()
  execute_process(COMMAND test -r "${file}" RESULT_VARIABLE not_readable)
  if(NOT not_readable EQUAL 0)
    _cusinfo_fail("${file}" "" "cannot be read")
  endif()
  file(SIZE "${file}" size)
  if(size GREATER _CUSINFO_MAX_BYTES)
    _cusinfo_fail("${file}" "" "is larger than ${_CUSINFO_MAX_BYTES} bytes")
  endif()
  file(READ "${file}" hex HEX)
  # A UTF-8 byte-order mark may stand first; positions count from after it.
  set(skip 0)
  if(hex MATCHES "^efbbbf")
    set(skip 3)
  endif()
  # The longest start of the file that is UTF-8 without a NUL byte, matched
  # on the hex digits, a character at a time (RFC 3629: no overlong forms,
  # no surrogates, nothing above U+10FFFF).
  set(c "[89ab][0-9a-f]")
  set(character "0[1-9a-f]|[1-7][0-9a-f]|c[2-9a-f]${c}|d[0-9a-f]${c}|e0[ab][0-9a-f]${c}|e[1-9a-ce-f]${c}${c}\
|ed[89][0-9a-f]${c}|f0(9[0-9a-f]|[ab][0-9a-f])${c}${c}|f[1-3]${c}${c}${c}|f48[0-9a-f]${c}${c}")
  # A blank (20) first, as CMake refuses a regex that matches nothing.
  string(REGEX MATCH "^(${character})*" valid "20${hex}")
  string(LENGTH "${valid}" valid_digits)
  math(EXPR valid_digits "${valid_digits} - 2")
  string(LENGTH "${hex}" digits)
  if(valid_digits LESS digits)
    math(EXPR bad "${valid_digits} / 2")
    string(SUBSTRING "${hex}" ${valid_digits} 2 byte)
    set(what "a byte that is not UTF-8 (0x${byte})")
    if(byte STREQUAL "00")
      set(what "a NUL byte")
    endif()
    file(READ "${file}" before LIMIT ${bad})
    string(SUBSTRING "${before}" ${skip} -1 before)
    string(LENGTH "${before}" bad)
    _cusinfo_syntax_error("${file}" "${before}" ${bad} "${what}")
  endif()
  file(READ "${file}" text)
  string(SUBSTRING "${text}" ${skip} -1 text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(cusinfo_write_provisioning_header file header)
  _cusinfo_read("${file}" text)
  _cusinfo_parse("${file}" "${text}")
  foreach(member id1 id2 id3)
    _cusinfo_identifier("${file}" ${member} "${${member}_type}" "${${member}_value}" ${member})
  endforeach()
  foreach(member field5 field6 field7 field8)
    _cusinfo_field("${file}" ${member} "${${member}_type}" "${${member}_value}" ${member})
  endforeach()
  _cusinfo_hash_key("${file}" "${hash_key_type}" "${hash_key_value}" hash_key)

  set(content "/* Generated from the provisioning file at configure time; do not edit. */\n")
  string(APPEND content "#ifndef CUSINFO_PROVISIONING_H\n#define CUSINFO_PROVISIONING_H\n")
  foreach(member IN LISTS _CUSINFO_MEMBERS)
    string(TOUPPER "${member}" name)
    string(APPEND content "#define CUSIF_PROV_${name} ${${member}}\n")
  endforeach()
  string(APPEND content "#endif\n")

  # The header holds the key: its directory is owner-only before anything is
  # written in it. Written beside the target, then copied only on change so
  # that an edit of the file that keeps its values rebuilds nothing.
  get_filename_component(directory "${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${directory}")
  file(CHMOD "${directory}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE "${header}.new" "${content}")
  file(CHMOD "${header}.new" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(COPY_FILE "${header}.new" "${header}" ONLY_IF_DIFFERENT)
  file(CHMOD "${header}" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(REMOVE "${header}.new")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cusinfo_write_provisioning_header("${CUSINFO_PROVISIONING}" "${CUSINFO_HEADER}")
endif()
