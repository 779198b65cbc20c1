#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "reprovision": an edit of the provisioning file
# reaches the library.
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
}

run_scenario
