#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "reprovision": an edit of the provisioning file
# reaches the library; a path CMake cannot carry is refused clearly.
#   reprovision.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

scenario() {
  build "$here/build" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=MinSizeRel
  expect "MinSizeRel library: ELF facts" "0 failed" "$(elf_facts "$here/build/libcusinfo.so")"
  # An edit that keeps every value (a blank more) reconfigures and rebuilds nothing.
  local built
  built=$(stat -c %y "$here/build/libcusinfo.so")
  sed -i '1s/^/ /' "$here/product.json"
  quietly "$here/rebuild.log" cmake --build "$here/build"
  expect "the same values: the library is not rebuilt" "$built" "$(stat -c %y "$here/build/libcusinfo.so")"
  sed -i 's/"field5" *: *"[^"]*"/"field5": "EDITED 5"/' "$here/product.json"
  quietly "$here/rebuild.log" cmake --build "$here/build"
  expect "record after editing field5" "EDITED 5" "$(run_target "$here/build/tools/cusinfo" --raw | cut -c17-24)"
  # A path with a ';', which CMake splits into a list: refused, and said why.
  mkdir -p "$here/a;b"
  cp "$here/product.json" "$here/a;b/product.json"
  if cmake "$here/build" "-DCUSINFO_PROVISIONING=$here/a;b/product.json" >"$here/semicolon.log" 2>&1; then
    fail "a provisioning path with a ';' configured"
  else
    expect "a provisioning path with a ';': the message says so" 1 \
      "$(tr -s ' \n' ' ' <"$here/semicolon.log" | grep -cF "path holds a ';', which CMake takes for a list separator")"
  fi
}

run_scenario
