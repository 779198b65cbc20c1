#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The MIPS library as the distributors build it by default
# (scripts/distributor-flags.sh): for each flag set, the stripped library
# stays within FOOTPRINT_LIMIT and keeps the ELF facts (a non-executable stack,
# BIND_NOW, the exports, the key in a read-only segment); and the same link
# with -z relro last makes no GNU_RELRO segment, so the library's -z norelro
# gives up no protection.
#   footprint.sh TOOLCHAIN_FILE READELF STRIP WORK_DIR
set -u
toolchain=$1 readelf=$2 strip=$3 work=$4
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=../../scripts/distributor-flags.sh
. "$here/../../scripts/distributor-flags.sh"
mkdir -p "$work"

for set in "${DISTRIBUTOR_FLAG_SETS[@]}"; do
  dir="$work/$set"
  if ! distributor_build "$set" "$toolchain" "$dir"; then
    fail "$set: the library builds"
    continue
  fi
  "$strip" -o "$dir/stripped.so" "$dir/libcusinfo.so" || fail "$set: strip"
  size=$(stat -c %s "$dir/stripped.so")
  expect "$set: stripped size ($size bytes) within $FOOTPRINT_LIMIT" yes "$( ((size <= FOOTPRINT_LIMIT)) && echo yes || echo no)"
  report=$(bash "$here/check-elf.sh" "$readelf" "$dir/libcusinfo.so" "$here/../../provisioning/development.json" mipsel)
  [[ "$report" == *$'\n0 failed' ]] || echo "$report"
  expect "$set: ELF facts" "0 failed" "${report##*$'\n'}"

  # The library's own link line (CMake's link.txt, run where CMake runs it),
  # with -z relro after everything.
  link=$(head -n 1 "$dir/CMakeFiles/cusinfo.dir/link.txt")
  relinked=${link/ -o libcusinfo.so / -o relro.so }
  if [[ "$relinked" == "$link" ]] || ! (cd "$dir" && eval "$relinked -Wl,-z,relro") >"$dir/relro.log" 2>&1; then
    cat "$dir/relro.log"
    fail "$set: the library linked again with -z relro"
    continue
  fi
  headers=$(LC_ALL=C "$readelf" -l -W "$dir/relro.so") || fail "$set: readelf -l"
  expect "$set: with -z relro last, no GNU_RELRO segment" "" "$(awk '$1 == "GNU_RELRO"' <<<"$headers")"
done
finish
