#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Two libraries built from different provisioning files: one code for every
# product. Their machine code is byte for byte the same, every section has
# the same address and size, and their read-only data differ.
#   same-code.sh READELF OBJCOPY LIBRARY_A LIBRARY_B
set -u
readelf=$1 objcopy=$2 a=$3 b=$4
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# The sections hold the keys: the scratch folder is made in the current one
# (ctest's, in the owner-only build tree), not in $TMPDIR.
work=$(mktemp -d "$PWD/same-code.XXXXXX")
trap 'rm -rf "$work"' EXIT

headers_a="" headers_b=""
capture headers_a "sections of $a" "$readelf" -S -W "$a"
capture headers_b "sections of $b" "$readelf" -S -W "$b"
# sections TEXT: the name, address and size of each section in TEXT, the
# output of readelf -S -W.
sections() { awk '$1 ~ /^\[/ && $2 !~ /^\]/ {sub(/^\[ *[0-9]+\] */, ""); print $1, $3, $5}' <<<"$1"; }
expect "the same sections at the same addresses, of the same sizes" "$(sections "$headers_a")" "$(sections "$headers_b")"
for lib in a b; do
  "$objcopy" -O binary -j .text "${!lib}" "$work/$lib.text" || fail "$objcopy: no .text of ${!lib}"
  "$objcopy" -O binary -j .rodata "${!lib}" "$work/$lib.rodata" || fail "$objcopy: no .rodata of ${!lib}"
done
if [[ -s "$work/a.text" ]] && cmp -s "$work/a.text" "$work/b.text"; then
  pass "the same machine code (.text)"
else
  fail "the machine code (.text) differs"
fi
if cmp -s "$work/a.rodata" "$work/b.rodata"; then
  fail "the read-only data are the same: the libraries are not two products"
else
  pass "the read-only data differ"
fi
finish
