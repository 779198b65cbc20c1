#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The reads copy whole words through general registers on every target, so
# the host's checkers (valgrind, the sanitizers) see the path the device
# runs: no vector register in GetCustomerInfo or GetHashKey, their cold
# parts included (an x86-64 compiler would otherwise merge words into SSE).
#   word-path.sh OBJDUMP LIBRARY
set -u
objdump=$1 lib=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"

disassembly=$("$objdump" -d --no-show-raw-insn "$lib")
for read in _ZN7CusInfo15GetCustomerInfoEPhh _ZN7CusInfo10GetHashKeyEPhh; do
  code=$(awk -v f="$read" '$2 ~ "^<" f "(\\.cold)?>:$" {p = 1; next} /^$/ {p = 0} p' <<<"$disassembly")
  expect "$read: disassembled" yes "$([[ -n "$code" ]] && echo yes || echo no)"
  expect "$read: no vector register" "" "$(grep -E '%[xyz]mm[0-9]' <<<"$code" | head -n 3)"
done
finish
