#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The emulator the suite runs MIPS programs on, checked to refuse unaligned
# word accesses as a device whose kernel signals them does (Debian's
# qemu-mipsel does, 7.2 and 10 alike): PROBE ends with SIGBUS on an aligned
# load and on an aligned store at an odd address, and runs to its end with
# the same store at an aligned one, so that the signal is the alignment's.
# Writes the emulator's path into OUT_FILE for the alignment tests.
#   strict-qemu.sh OUT_FILE SYSROOT PROBE QEMU
set -u
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
out=$1 sysroot=$2 probe=$3 qemu=$4
rm -f "$out"
ulimit -c 0 # the probe dies on purpose: no core file
qemu=$(command -v "$qemu") || { fail "no emulator $4"; finish; }
"$qemu" --version | head -n 1
bus=$((128 + $(kill -l BUS)))
# <access>|<exit status wanted>|<what it means>
for row in "store|$bus|SIGBUS" "load|$bus|SIGBUS" "aligned|0|runs to its end"; do
  IFS='|' read -r access want meaning <<<"$row"
  # Its own shell reports the signal, quietly.
  status=$( ("$qemu" -L "$sysroot" "$probe" "$access" >/dev/null 2>&1; echo $?) 2>/dev/null)
  expect "the probe's $access: $meaning (exit status $want)" "$want" "$status"
done
((failures > 0)) || printf '%s\n' "$qemu" >"$out"
finish
