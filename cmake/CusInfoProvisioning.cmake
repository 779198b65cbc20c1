# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Reads a provisioning file (JSON) and writes the header that carries its
# values into the library as numeric constants.
#
#   cusinfo_write_provisioning_header(<json file> <header>)
#
# The file is one JSON object whose members are the eight names below, each
# given once, each value a string or an integer. The file's bytes are read
# as they are (as hex digits: a text read would drop a CR before an LF) and
# checked against that shape before anything is decoded, so a file that a
# lenient parser would read one way and a person another is refused. Any
# fault stops with one message that names the file and the member or the
# line and column, and says what is wrong; of several faults, the first of:
# the size, the encoding, the first place where the text stops being one
# strict JSON object of plain values (the reading stops at a nested value's
# first byte), the members. No message quotes the file's text, so none
# shows the hash key.
#
# Script mode, used by the tests:
#   cmake -DCUSINFO_PROVISIONING=<json> -DCUSINFO_HEADER=<header> -P CusInfoProvisioning.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
include_guard(GLOBAL)

# The members, in the header's order, each with its kind of value.
set(_CUSINFO_MEMBER_TABLE id1:identifier id2:identifier id3:identifier
  field5:field field6:field field7:field field8:field hash_key:key)
# Their names, and the names as hex.
set(_CUSINFO_MEMBERS "")
set(_CUSINFO_MEMBERS_HEX "")
foreach(_cusinfo_entry IN LISTS _CUSINFO_MEMBER_TABLE)
  string(REGEX REPLACE ":.*" "" _cusinfo_entry "${_cusinfo_entry}")
  list(APPEND _CUSINFO_MEMBERS ${_cusinfo_entry})
  string(HEX "${_cusinfo_entry}" _cusinfo_entry)
  list(APPEND _CUSINFO_MEMBERS_HEX ${_cusinfo_entry})
endforeach()
unset(_cusinfo_entry)
set(_CUSINFO_MAX_BYTES 8192)
# JSON's literals as hex, each with the type the member rules name.
set(_CUSINFO_LITERALS 74727565:BOOLEAN 66616c7365:BOOLEAN 6e756c6c:NULL)
# Patterns on hex digits, a byte (two digits) at a time from the start.
# A run of printable ASCII bytes (0x20 to 0x7E).
set(_CUSINFO_PRINTABLE_HEX "^(2[0-9a-f]|[3-6][0-9a-f]|7[0-9a-e])*$")
# A byte that is an ASCII hex digit (0-9, A-F, a-f).
set(_CUSINFO_DIGIT_HEX "(3[0-9]|4[1-6]|6[1-6])")
# The start of a string token: a quote, then bytes other than a quote, a
# backslash or a control byte, and the escapes JSON defines.
set(_CUSINFO_STRING_HEX "^22(2[013-9a-f]|[346-9a-f][0-9a-f]|5[0-9abd-f]|5c(2[2f]|5c|6[26e]|7[24]\
|75${_CUSINFO_DIGIT_HEX}${_CUSINFO_DIGIT_HEX}${_CUSINFO_DIGIT_HEX}${_CUSINFO_DIGIT_HEX}))*")
# A JSON number, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][-+]?[0-9]+)?: group 4 is
# the fraction, group 6 the exponent.
set(_CUSINFO_NUMBER_HEX "^(2d)?(30|3[1-9](3[0-9])*)(2e(3[0-9])+)?([46]5(2[bd])?(3[0-9])+)?")
set(_CUSINFO_BLANKS_HEX "^(20|09|0a|0d)+")
# A decoded string's marks: a backslash that starts an escape, and a
# surrogate pair's twelve bytes (see _cusinfo_escapes).
set(_CUSINFO_U " EE 75")
string(REPEAT " PP" 12 _CUSINFO_PAIR)

function(_cusinfo_fail file member what)
  if(member STREQUAL "")
    message(FATAL_ERROR "Provisioning file ${file}: ${what}")
  else()
    message(FATAL_ERROR "Provisioning file ${file}: ${member} ${what}")
  endif()
endfunction()

# "line L, column C" of the byte at hex offset pos in hex (both counted from
# 1; a column counts bytes). A line ends at an LF, a CR LF or a CR alone.
function(_cusinfo_position hex pos out)
  string(SUBSTRING "${hex}" 0 ${pos} before)
  # A blank before each byte, so that a match never straddles two bytes.
  string(REGEX REPLACE "(..)" " \\1" before "${before}")
  string(REPLACE " 0d 0a" " 0a" before "${before}")
  string(REPLACE " 0d" " 0a" before "${before}")
  string(REGEX MATCHALL " 0a" ends "${before}")
  list(LENGTH ends line)
  math(EXPR line "${line} + 1")
  string(FIND "${before}" " 0a" last REVERSE)
  string(LENGTH "${before}" length)
  math(EXPR column "(${length} - ${last} - 3) / 3 + 1")
  if(last LESS 0)
    math(EXPR column "${length} / 3 + 1")
  endif()
  set(${out} "line ${line}, column ${column}" PARENT_SCOPE)
endfunction()

# Stops with "not valid JSON at line L, column C: what"; pos is a hex offset.
function(_cusinfo_syntax_error file hex pos what)
  _cusinfo_position("${hex}" ${pos} where)
  _cusinfo_fail("${file}" "" "not valid JSON at ${where}: ${what}")
endfunction()

# Stops with "refused at line L, column C: what": valid JSON that a
# provisioning file must not hold.
function(_cusinfo_refused file hex pos what)
  _cusinfo_position("${hex}" ${pos} where)
  _cusinfo_fail("${file}" "" "refused at ${where}: ${what}; JSON allows it, a provisioning file does not")
endfunction()

# Turns "41424a" into "0x41, 0x42, 0x4a" (valid in C and in assembler).
function(_cusinfo_hex_to_bytes hex out)
  string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1, " bytes "${hex}")
  string(REGEX REPLACE ", $" "" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# The text of a few printable ASCII bytes given as hex.
function(_cusinfo_hex_to_text hex out)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(text "")
  foreach(byte IN LISTS bytes)
    math(EXPR code "0x${byte}")
    string(ASCII ${code} char)
    string(APPEND text "${char}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The readers of the text, from here to _cusinfo_parse, take the file's
# path and its bytes as hex from the variables file and hex that
# _cusinfo_parse holds (a function sees its callers' variables): passed as
# arguments, the 16 KB of hex would be copied several times a token.

# Sets pos_var to the first offset at or after pos that is not a blank, and
# next_var to the byte there ("" at the end of the file).
function(_cusinfo_skip_blanks pos pos_var next_var)
  string(SUBSTRING "${hex}" ${pos} 2 next)
  if(next MATCHES "^(20|09|0a|0d)$")
    string(SUBSTRING "${hex}" ${pos} -1 rest)
    string(REGEX MATCH "${_CUSINFO_BLANKS_HEX}" blanks "${rest}")
    string(LENGTH "${blanks}" skipped)
    math(EXPR pos "${pos} + ${skipped}")
    string(SUBSTRING "${hex}" ${pos} 2 next)
  endif()
  set(${pos_var} ${pos} PARENT_SCOPE)
  set(${next_var} "${next}" PARENT_SCOPE)
endfunction()

# The characters of a string token's content (hex, one blank before each
# byte) with each escape's backslash as EE and each surrogate pair as the
# twelve bytes PP; refuses a \u0000 and a lone surrogate escape, which JSON
# allows. Offsets stay as they were. pos is the token's opening quote.
function(_cusinfo_escapes pos what content out)
  # Every backslash starts an escape, as the token is valid: marked, the
  # byte after it is never taken for another escape's backslash.
  string(REGEX REPLACE "(..)" " \\1" spaced "${content}")
  string(REGEX REPLACE " 5c (..)" " EE \\1" spaced "${spaced}")
  set(u "${_CUSINFO_U}")
  string(REGEX REPLACE "${u} [46]4 (3[89]|[46][12]) .. ..${u} [46]4 [46][3-6] .. .."
    "${_CUSINFO_PAIR}" spaced "${spaced}")
  set(${out} "${spaced}" PARENT_SCOPE)
  string(REGEX MATCH "${u} (30 30 30 30|[46]4 (3[89]|[46][1-6]))" refused "${spaced}")
  if(refused STREQUAL "")
    return()
  endif()
  string(FIND "${spaced}" "${refused}" at)
  math(EXPR at "${pos} + 2 + ${at} / 3 * 2")
  set(rule "holds a lone surrogate escape (\\uD800 to \\uDFFF without its pair)")
  if(refused MATCHES "30 30 30 30$")
    set(rule "holds \\u0000, a zero character")
  endif()
  _cusinfo_refused("${file}" "${hex}" ${at} "${what} ${rule}")
endfunction()

# A string's characters (spaced as _cusinfo_escapes leaves them) as hex,
# each character beyond ASCII as the one byte 80: the rules need no more of
# it than that it is one character and not ASCII.
function(_cusinfo_decode spaced out)
  # Raw UTF-8: continuation bytes go, a lead byte stands for its character.
  string(REGEX REPLACE " [89ab][0-9a-f]" "" spaced "${spaced}")
  string(REGEX REPLACE " [c-f][0-9a-f]" " 80" spaced "${spaced}")
  if(NOT spaced MATCHES "EE|PP")
    string(REPLACE " " "" decoded "${spaced}")
    set(${out} "${decoded}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "${_CUSINFO_PAIR}" " 80" spaced "${spaced}")
  foreach(escape IN ITEMS 22:22 5c:5c 2f:2f 62:08 66:0c 6e:0a 72:0d 74:09)
    string(REPLACE ":" ";" escape "${escape}")
    list(GET escape 0 letter)
    list(GET escape 1 byte)
    string(REPLACE " EE ${letter}" " ${byte}" spaced "${spaced}")
  endforeach()
  # \u00XX below 0x80 is that byte; any other \u escape is one character.
  set(u "${_CUSINFO_U}")
  string(REGEX REPLACE "${u} 30 30 3([0-7]) 3([0-9])" " \\1\\2" spaced "${spaced}")
  set(digit 1)
  foreach(letter a b c d e f)
    string(REGEX REPLACE "${u} 30 30 3([0-7]) [46]${digit}" " \\1${letter}" spaced "${spaced}")
    math(EXPR digit "${digit} + 1")
  endforeach()
  string(REGEX REPLACE "${u} .. .. .. .." " 80" spaced "${spaced}")
  string(REPLACE " " "" decoded "${spaced}")
  set(${out} "${decoded}" PARENT_SCOPE)
endfunction()

# The string token at hex offset pos: sets end_var to the offset after its
# closing quote and decoded_var to its characters (_cusinfo_decode).
# Refuses what JSON refuses, and a \u0000 or a lone surrogate escape; what
# names the string in messages.
function(_cusinfo_string pos what decoded_var end_var)
  string(SUBSTRING "${hex}" ${pos} -1 rest)
  string(REGEX MATCH "${_CUSINFO_STRING_HEX}" token "${rest}")
  string(LENGTH "${token}" length)
  math(EXPR after "${pos} + ${length}")
  string(SUBSTRING "${rest}" ${length} 4 next)
  string(LENGTH "${rest}" left)
  # The file ends inside the string (a backslash last in the file too).
  if(length EQUAL left OR next STREQUAL "5c")
    _cusinfo_syntax_error("${file}" "${hex}" ${pos} "${what} has no closing quote")
  endif()
  string(SUBSTRING "${token}" 2 -1 content)
  set(spaced "")
  if(content MATCHES "5c")
    _cusinfo_escapes(${pos} "${what}" "${content}" spaced)
  else()
    string(REGEX REPLACE "(..)" " \\1" spaced "${content}")
  endif()
  if(NOT next MATCHES "^22")
    _cusinfo_syntax_error("${file}" "${hex}" ${after}
      "a raw control character or an escape that JSON does not define in ${what}")
  endif()
  math(EXPR after "${after} + 2")
  _cusinfo_decode("${spaced}" decoded)
  set(${end_var} ${after} PARENT_SCOPE)
  set(${decoded_var} "${decoded}" PARENT_SCOPE)
endfunction()

# The number at pos (it starts with a minus or a digit): sets value_var to
# its text as hex and end_var to the offset after it. A number that stops
# short of JSON's is refused at the byte where it does.
function(_cusinfo_number pos label value_var end_var)
  string(SUBSTRING "${hex}" ${pos} -1 rest)
  string(REGEX MATCH "${_CUSINFO_NUMBER_HEX}" number "${rest}")
  set(fraction "${CMAKE_MATCH_4}")
  set(exponent "${CMAKE_MATCH_6}")
  string(LENGTH "${number}" length)
  math(EXPR end "${pos} + ${length}")
  string(SUBSTRING "${rest}" ${length} 4 after)
  set(fault "")
  if(length EQUAL 0)
    math(EXPR end "${pos} + 2")
    set(fault "a minus without digits")
  elseif(after MATCHES "^3[0-9]")
    # Only a 0 that is the whole integer part stops before a digit.
    set(fault "a number with a leading zero")
  elseif(fraction STREQUAL "" AND exponent STREQUAL "" AND after MATCHES "^2e")
    math(EXPR end "${end} + 2")
    set(fault "a fraction without digits")
  elseif(exponent STREQUAL "" AND after MATCHES "^[46]5(2[bd])?")
    string(LENGTH "${CMAKE_MATCH_0}" letters)
    math(EXPR end "${end} + ${letters}")
    set(fault "an exponent without digits")
  endif()
  if(NOT fault STREQUAL "")
    _cusinfo_syntax_error("${file}" "${hex}" ${end} "${fault} in ${label}")
  endif()
  set(${value_var} "${number}" PARENT_SCOPE)
  set(${end_var} ${end} PARENT_SCOPE)
endfunction()

# The literal at pos (it starts with t, f or n): sets type_var to its type
# and end_var to the offset after it. Text that leaves the literal its
# first letter starts is refused at the byte where it does.
function(_cusinfo_literal pos label type_var end_var)
  string(SUBSTRING "${hex}" ${pos} 2 first)
  foreach(entry IN LISTS _CUSINFO_LITERALS)
    if(entry MATCHES "^(${first}.*):(.*)$")
      set(word "${CMAKE_MATCH_1}")
      set(type "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  string(LENGTH "${word}" length)
  foreach(at RANGE 4 ${length} 2)
    string(SUBSTRING "${hex}" ${pos} ${at} text)
    string(SUBSTRING "${word}" 0 ${at} part)
    if(NOT text STREQUAL part)
      math(EXPR at "${pos} + ${at} - 2")
      _cusinfo_syntax_error("${file}" "${hex}" ${at}
        "an unknown literal in ${label} (JSON's are true, false and null)")
    endif()
  endforeach()
  math(EXPR end "${pos} + ${length}")
  set(${type_var} ${type} PARENT_SCOPE)
  set(${end_var} ${end} PARENT_SCOPE)
endfunction()

# A member's value at pos: a string, a number or a literal, with its type
# and its text as hex (a string's characters, a number as written); an
# object or an array is refused at its first byte, and nothing after it read.
function(_cusinfo_value pos label type_var value_var end_var)
  string(SUBSTRING "${hex}" ${pos} 2 next)
  set(value "")
  if(next STREQUAL "22")
    set(type STRING)
    _cusinfo_string(${pos} "${label}" value end)
  elseif(next MATCHES "^(2d|3[0-9])$")
    set(type NUMBER)
    _cusinfo_number(${pos} "${label}" value end)
  elseif(next MATCHES "^(74|66|6e)$")
    _cusinfo_literal(${pos} "${label}" type end)
  elseif(next STREQUAL "7b")
    _cusinfo_refused("${file}" "${hex}" ${pos} "${label} is an object, not a string or an integer")
  elseif(next STREQUAL "5b")
    _cusinfo_refused("${file}" "${hex}" ${pos} "${label} is an array, not a string or an integer")
  else()
    _cusinfo_syntax_error("${file}" "${hex}" ${pos} "a string or an integer expected as ${label}")
  endif()
  set(${type_var} ${type} PARENT_SCOPE)
  set(${value_var} "${value}" PARENT_SCOPE)
  set(${end_var} ${end} PARENT_SCOPE)
endfunction()

# The member at pos: a name in double quotes, a colon, a value. Sets, in
# the caller, <out>_name (the member, or ? for a name not in the table),
# <out>_type, <out>_value (as _cusinfo_value) and <out>_end.
function(_cusinfo_member pos out)
  string(SUBSTRING "${hex}" ${pos} 2 next)
  if(NOT next STREQUAL "22")
    _cusinfo_syntax_error("${file}" "${hex}" ${pos} "a member name in double quotes expected")
  endif()
  _cusinfo_string(${pos} "a member name" name end)
  list(FIND _CUSINFO_MEMBERS_HEX "${name}" index)
  set(member "?")
  set(label "the value of an unknown member")
  if(index GREATER_EQUAL 0)
    list(GET _CUSINFO_MEMBERS ${index} member)
    set(label "the value of ${member}")
  endif()
  _cusinfo_skip_blanks(${end} pos next)
  if(NOT next STREQUAL "3a")
    _cusinfo_syntax_error("${file}" "${hex}" ${pos} "a colon after the member name expected")
  endif()
  math(EXPR pos "${pos} + 2")
  _cusinfo_skip_blanks(${pos} pos next)
  _cusinfo_value(${pos} "${label}" type value end)
  set(${out}_name "${member}" PARENT_SCOPE)
  set(${out}_type ${type} PARENT_SCOPE)
  set(${out}_value "${value}" PARENT_SCOPE)
  set(${out}_end ${end} PARENT_SCOPE)
endfunction()

# Reads hex as one JSON object of plain values, stopping at the first fault
# of its text, and records its members in file order in the caller:
# <prefix>_names (as _cusinfo_member), <prefix>_places (each name's hex
# offset), <prefix>_types and <prefix>_values (each after an x, as a list
# holds no empty element). The member rules are left to the caller.
function(_cusinfo_parse file hex prefix)
  foreach(list names places types values)
    set(${list} "")
  endforeach()
  _cusinfo_skip_blanks(0 pos next)
  if(NOT next STREQUAL "7b")
    _cusinfo_syntax_error("${file}" "${hex}" ${pos} "the file must hold one JSON object, starting with {")
  endif()
  math(EXPR pos "${pos} + 2")
  _cusinfo_skip_blanks(${pos} pos next)
  while(NOT next STREQUAL "7d")
    _cusinfo_member(${pos} member)
    list(APPEND names ${member_name})
    list(APPEND places ${pos})
    list(APPEND types ${member_type})
    list(APPEND values x${member_value})
    _cusinfo_skip_blanks(${member_end} pos next)
    if(next STREQUAL "2c")
      math(EXPR pos "${pos} + 2")
      _cusinfo_skip_blanks(${pos} pos next)
      if(next STREQUAL "7d")
        _cusinfo_syntax_error("${file}" "${hex}" ${pos} "a comma before the closing brace")
      endif()
    elseif(next STREQUAL "2f")
      _cusinfo_syntax_error("${file}" "${hex}" ${pos} "comments are not JSON")
    elseif(NOT next STREQUAL "7d")
      _cusinfo_syntax_error("${file}" "${hex}" ${pos} "a comma or the closing brace expected")
    endif()
  endwhile()
  math(EXPR pos "${pos} + 2")
  _cusinfo_skip_blanks(${pos} pos next)
  if(NOT next STREQUAL "")
    _cusinfo_syntax_error("${file}" "${hex}" ${pos} "text after the closing brace")
  endif()
  foreach(list names places types values)
    set(${prefix}_${list} "${${list}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The member rules on what _cusinfo_parse recorded, in this order: in file
# order, an unknown or a repeated name; then a missing member, in the
# table's order. Sets <member>_type and <member>_value in the caller.
function(_cusinfo_members file hex prefix)
  set(seen "")
  set(index 0)
  foreach(member IN LISTS ${prefix}_names)
    if(member STREQUAL "?")
      # Never shown: a name can be mistyped key material.
      list(GET ${prefix}_places ${index} place)
      _cusinfo_position("${hex}" ${place} where)
      string(REPLACE ";" ", " members "${_CUSINFO_MEMBERS}")
      _cusinfo_fail("${file}" "" "an unknown member name at ${where}; the members are ${members}")
    endif()
    if(member IN_LIST seen)
      _cusinfo_fail("${file}" ${member} "is given more than once")
    endif()
    list(APPEND seen ${member})
    list(GET ${prefix}_types ${index} type)
    list(GET ${prefix}_values ${index} value)
    string(SUBSTRING "${value}" 1 -1 value)
    set(${member}_type ${type} PARENT_SCOPE)
    set(${member}_value "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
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
    # Seven characters or more, or any but hex digits and x, cannot be right.
    set(text "")
    if(value MATCHES "^(${_CUSINFO_DIGIT_HEX}|[57]8)+$" AND NOT value MATCHES "^.............")
      _cusinfo_hex_to_text("${value}" text)
    endif()
    if(NOT text MATCHES "^(0[xX])?([0-9a-fA-F]${up_to_3})$")
      _cusinfo_fail("${file}" ${member}
        "must be 1 to 4 hexadecimal digits, optionally prefixed 0x, or an integer from 0 to 65535")
    endif()
    math(EXPR number "0x${CMAKE_MATCH_2}")
  elseif(type STREQUAL "NUMBER")
    # Six digits or more are out of range before any arithmetic can overflow.
    string(REGEX REPLACE "3([0-9])" "\\1" number "${value}")
    if(NOT value MATCHES "^(3[0-9])+$" OR number MATCHES "......" OR number GREATER 65535)
      _cusinfo_fail("${file}" ${member}
        "must be an integer from 0 to 65535, written as plain digits (no sign, fraction or exponent)")
    endif()
  else()
    _cusinfo_fail("${file}" ${member}
      "must be a JSON string of hexadecimal digits or a JSON integer, got ${type}")
  endif()
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

# A text field: exactly 8 printable ASCII characters (0x20-0x7E).
function(_cusinfo_field file member type value out)
  if(NOT type STREQUAL "STRING")
    _cusinfo_fail("${file}" ${member} "must be a JSON string of 8 printable ASCII characters, got ${type}")
  endif()
  string(LENGTH "${value}" digits)
  math(EXPR length "${digits} / 2")
  if(NOT value MATCHES "${_CUSINFO_PRINTABLE_HEX}")
    _cusinfo_fail("${file}" ${member} "must be exactly 8 printable ASCII characters \
(0x20 to 0x7E), got a character outside that range")
  endif()
  if(NOT length EQUAL 8)
    _cusinfo_fail("${file}" ${member} "must be exactly 8 printable ASCII characters, got ${length}")
  endif()
  _cusinfo_hex_to_bytes("${value}" bytes)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# The hash key: exactly 32 hex digits. Messages give lengths, never the value.
function(_cusinfo_key file member type value out)
  if(NOT type STREQUAL "STRING")
    _cusinfo_fail("${file}" ${member} "must be a JSON string of 32 hexadecimal digits, got ${type}")
  endif()
  string(LENGTH "${value}" digits)
  math(EXPR length "${digits} / 2")
  if(NOT length EQUAL 32)
    _cusinfo_fail("${file}" ${member} "must be exactly 32 hexadecimal digits, got ${length} characters")
  endif()
  if(NOT value MATCHES "^${_CUSINFO_DIGIT_HEX}+$")
    _cusinfo_fail("${file}" ${member} "must hold only hexadecimal digits (0-9, a-f, A-F)")
  endif()
  _cusinfo_hex_to_text("${value}" digits)
  _cusinfo_hex_to_bytes("${digits}" bytes)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# Stops with why a path that cannot be looked up is no file to read: a
# symbolic-link loop or a chain too long, a dangling link, a folder of the
# path that cannot be searched, or nothing there. Only the reason of stat's
# message (in the C locale, after its last ": ") is read, never the path.
function(_cusinfo_unreachable file)
  execute_process(COMMAND env LC_ALL=C stat -L -- "${file}" OUTPUT_QUIET ERROR_VARIABLE why)
  execute_process(COMMAND test -L "${file}" RESULT_VARIABLE not_link)
  string(REGEX REPLACE ".*: |\n" "" why "${why}")
  if(why STREQUAL "Too many levels of symbolic links")
    _cusinfo_fail("${file}" "" "cannot be opened: too many levels of symbolic links (a loop, or a chain too long)")
  elseif(not_link EQUAL 0)
    _cusinfo_fail("${file}" "" "cannot be opened: a symbolic link to nothing (a dangling link)")
  elseif(why STREQUAL "No such file or directory")
    _cusinfo_fail("${file}" "" "no such file")
  endif()
  string(TOLOWER "${why}" why)
  _cusinfo_fail("${file}" "" "cannot be opened: ${why}")
endfunction()

# Refuses a path that is not a readable regular file (a FIFO would block
# the configure), saying which.
function(_cusinfo_check_path file)
  # Not EXISTS: it is false for a file that exists but cannot be read.
  execute_process(COMMAND test -e "${file}" RESULT_VARIABLE missing)
  if(NOT missing EQUAL 0)
    _cusinfo_unreachable("${file}")
  endif()
  execute_process(COMMAND test -f "${file}" RESULT_VARIABLE not_regular)
  if(NOT not_regular EQUAL 0)
    _cusinfo_fail("${file}" "" "not a regular file")
  endif()
  execute_process(COMMAND test -r "${file}" RESULT_VARIABLE not_readable)
  if(NOT not_readable EQUAL 0)
    _cusinfo_fail("${file}" "" "cannot be read")
  endif()
endfunction()

# Refuses the first NUL byte or byte that is not UTF-8 in hex, at its place.
function(_cusinfo_check_encoding file hex)
  # The longest start of the file that is UTF-8 without a NUL byte, matched
  # a character at a time (RFC 3629: no overlong forms, no surrogates,
  # nothing above U+10FFFF).
  set(c "[89ab][0-9a-f]")
  set(character "0[1-9a-f]|[1-7][0-9a-f]|c[2-9a-f]${c}|d[0-9a-f]${c}|e0[ab][0-9a-f]${c}|e[1-9a-ce-f]${c}${c}\
|ed[89][0-9a-f]${c}|f0(9[0-9a-f]|[ab][0-9a-f])${c}${c}|f[1-3]${c}${c}${c}|f48[0-9a-f]${c}${c}")
  # A blank (20) first, as CMake refuses a regex that matches nothing.
  string(REGEX MATCH "^(${character})*" valid "20${hex}")
  string(LENGTH "${valid}" valid_digits)
  math(EXPR valid_digits "${valid_digits} - 2")
  string(LENGTH "${hex}" digits)
  if(valid_digits LESS digits)
    string(SUBSTRING "${hex}" ${valid_digits} 2 byte)
    set(what "a byte that is not UTF-8 (0x${byte})")
    if(byte STREQUAL "00")
      set(what "a NUL byte")
    endif()
    _cusinfo_syntax_error("${file}" "${hex}" ${valid_digits} "${what}")
  endif()
endfunction()

# Reads the file's bytes as hex into out, without a byte-order mark,
# refusing a path that is no readable regular file, a large file, NUL
# bytes and bytes that are not UTF-8.
function(_cusinfo_read file out)
  _cusinfo_check_path("${file}")
  # The limit counts every byte, a byte-order mark too.
  file(SIZE "${file}" size)
  if(size GREATER _CUSINFO_MAX_BYTES)
    _cusinfo_fail("${file}" "" "is larger than ${_CUSINFO_MAX_BYTES} bytes")
  endif()
  file(READ "${file}" hex HEX)
  # A UTF-8 byte-order mark may stand first; positions count from after it.
  if(hex MATCHES "^efbbbf")
    string(SUBSTRING "${hex}" 6 -1 hex)
  endif()
  _cusinfo_check_encoding("${file}" "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

function(cusinfo_write_provisioning_header file header)
  _cusinfo_read("${file}" hex)
  _cusinfo_parse("${file}" "${hex}" parsed)
  _cusinfo_members("${file}" "${hex}" parsed)
  set(content "/* Generated from the provisioning file at configure time; do not edit. */\n")
  string(APPEND content "#ifndef CUSINFO_PROVISIONING_H\n#define CUSINFO_PROVISIONING_H\n")
  foreach(entry IN LISTS _CUSINFO_MEMBER_TABLE)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 member)
    list(GET entry 1 kind)
    cmake_language(CALL _cusinfo_${kind} "${file}" ${member} "${${member}_type}" "${${member}_value}" bytes)
    string(TOUPPER "${member}" name)
    string(APPEND content "#define CUSIF_PROV_${name} ${bytes}\n")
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
