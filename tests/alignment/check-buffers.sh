#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The library built at one build type keeps its promises on a target that
# refuses unaligned word accesses: the suite's buffer and contract programs
# run against it under the strict emulator (strict-qemu.sh). With --build,
# the fixture library is built first at BUILD_TYPE, alone, with the suite's
# toolchain, into DIR; without, LIBRARY_DIR holds the suite's own. Optimised
# builds copy inline: the reads call nothing (a memcpy call per word would
# be correct but slow). Prints the instructions each read uses.
#   check-buffers.sh QEMU_FILE SYSROOT OBJDUMP BUILD_TYPE LIBRARY_DIR PROGRAM...
#   check-buffers.sh QEMU_FILE SYSROOT OBJDUMP BUILD_TYPE --build SOURCE TOOLCHAIN GENERATOR FIXTURE DIR PROGRAM...
set -u
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
qemu_file=$1 sysroot=$2 objdump=$3 type=$4
shift 4
if [[ "$1" == --build ]]; then
  source=$2 toolchain=$3 generator=$4 fixture=$5 libdir=$6
  shift 6
  log="$libdir.log"
  rm -rf "$libdir" && mkdir -p "$libdir"
  # The product library of the fixture file is the fixture library: the
  # same function builds both.
  if ! { cmake -S "$source" -B "$libdir" -G "$generator" "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
    "-DCMAKE_BUILD_TYPE=$type" "-DCUSINFO_PROVISIONING=$fixture" -DCUSINFO_BUILD_TESTS=OFF \
    -DCUSINFO_INSTALL_TOOL=OFF && cmake --build "$libdir" --target cusinfo; } >"$log" 2>&1; then
    tail -n 30 "$log"
    fail "$type: the library's build"
    finish
  fi
else
  libdir=$1
  shift
fi
library="$libdir/libcusinfo.so"
qemu=$(cat "$qemu_file")
ulimit -c 0

code=""
capture code "disassembly" "$objdump" -d --no-show-raw-insn "$library"
for read in _ZN7CusInfo15GetCustomerInfoEPhh _ZN7CusInfo10GetHashKeyEPhh; do
  body=$(awk -v f="$read" '$2 == "<" f ">:" {p = 1; next} /^$/ {p = 0} p {print $2}' <<<"$code")
  expect "$type, $read: disassembled" yes "$([[ -n "$body" ]] && echo yes || echo no)"
  echo "$type, $read: $(grep -xE '[ls][bhw][lru]?|jalr|jal|bal' <<<"$body" | sort | uniq -c | xargs)"
  if [[ "$type" != Debug && "$type" != None ]]; then
    expect "$type, $read: no call through a register (memcpy)" "" "$(grep -x jalr <<<"$body" | xargs)"
  fi
done

for program in "$@"; do
  name=$(basename "$program")
  # The loader's trace asked of the target's loader alone (-E), not of the
  # emulator's own.
  loaded=$(LD_LIBRARY_PATH="$libdir" "$qemu" -E LD_TRACE_LOADED_OBJECTS=1 -L "$sysroot" "$program" 2>&1)
  expect "$type, $name: loads this build's library" "$library" \
    "$(sed -n 's/^[[:space:]]*libcusinfo\.so => \(.*\) (0x[0-9a-f]*)$/\1/p' <<<"$loaded")"
  output=$(LD_LIBRARY_PATH="$libdir" "$qemu" -L "$sysroot" "$program" 2>&1)
  status=$?
  expect "$type, $name: passes under the strict emulator" "0" "$status"
  ((status == 0)) || tail -n 15 <<<"$output"
done
finish
