#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The library's compiled object, before the linker's help: the version script
# and -Bsymbolic-functions would hide a fault of the code's own flags and
# attributes in the linked library.
# - Visibility: the object defines, with default visibility, exactly the
#   symbols the library exports (the Debian symbols file's list); everything
#   else is hidden or local, so the library exports only those even without
#   its version script. The symbols file holds them and nothing else, each
#   at the version that brought it.
# - Semantic interposition: GCC's object calls none of the library's own
#   exported functions through a relocation (a PLT or GOT call), as
#   -fno-semantic-interposition lets it. Clang calls some whatever the flag
#   (the complete-object constructor, an alias): the linker binds those
#   (check-elf.sh holds the linked library to it).
#   object-code.sh READELF OBJECT COMPILER_ID
set -u
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
readelf=$1 object=$2 compiler=$3
symbols="" relocations=""
capture symbols "symbol table" "$readelf" -s -W "$object"
capture relocations "relocations" "$readelf" -r -W "$object"

exports=$(sed -n 's/^ \([^@]*\)@Base .*/\1/p' "$here/../../debian/libcusinfo.symbols" | sort | xargs)
defined=$(awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $6 != "HIDDEN" && $6 != "INTERNAL" {print $8}' \
  <<<"$symbols" | sort -u | xargs)
expect "symbols the object defines with default visibility: the exports" "$exports" "$defined"
# The symbols file, every line: its header, then each export the object
# defines at 1.0.0, the release that brought all of them.
expect "debian/libcusinfo.symbols, every line" \
  "$(printf '%s\n' "libcusinfo.so libcusinfo #MINVER#" "* Build-Depends-Package: libcusinfo-dev"
    for symbol in $defined; do echo " $symbol@Base 1.0.0"; done)" \
  "$(cat "$here/../../debian/libcusinfo.symbols")"

calls=$(awk 'NF >= 5 && $1 ~ /^[0-9a-f]+$/ && $3 ~ /^R_(X86_64_PLT32|386_PLT32|MIPS_CALL16|MIPS_JALR|MIPS_CALL_(HI|LO)16)$/ {print $5}' \
  <<<"$relocations" | grep -xF -f <(xargs -n1 <<<"$exports") | sort -u | xargs)
if [[ "$compiler" == GNU ]]; then
  expect "calls of the library's own exported functions by relocation" "" "$calls"
else
  pass "calls of the library's own exported functions by relocation, bound by the linker: [$calls]"
fi
finish
