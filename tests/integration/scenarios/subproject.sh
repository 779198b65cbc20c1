#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "subproject": a parent project takes the library
# in with FetchContent (tests/subproject).
#   subproject.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# A parent project takes the library in with FetchContent.
scenario() {
  local parent="$SRC/tests/subproject" dir="$here/parent"
  quietly "$here/parent.log" cmake -S "$parent" -B "$dir" "${toolchain_args[@]}" "-DCUSINFO_SOURCE_DIR=$SRC" \
    "-DCUSINFO_PROVISIONING=$here/product.json"
  quietly "$here/parent.log" cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  expect "the parent's host reads the record" "$want" "$(run_target "$dir/parent_host" 2>&1)"
  expect "the library is built in its owner-only tree, not the parent's library folder" \
    "$dir/_deps/cusinfo-build/libcusinfo.so 700" \
    "$(find "$dir" -name libcusinfo.so -type f -exec echo {} +) $(stat -c %a "$dir/_deps/cusinfo-build")"
  expect "ctest lists the parent's own test alone" "parent_own_test" \
    "$(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p' | xargs)"
  expect "the parent's skip() is its own" 1 "$(grep -c "skip() is the parent's skip" "$here/parent.log")"
  expect "no GoogleTest looked for" "" "$(grep -i 'gtest\|googletest' "$dir/CMakeCache.txt" | head -n 1)"
  # The parent's plain install holds no tool that prints the key, until the
  # parent asks for it.
  quietly "$here/parent.log" cmake --install "$dir" --prefix "$here/installed"
  expect "the parent's install: no key-printing tool" "" "$(find "$here/installed" -name 'cusinfo*' -type f -path '*/bin/*')"
  quietly "$here/parent.log" cmake "$dir" -DCUSINFO_INSTALL_TOOL=ON
  quietly "$here/parent.log" cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  quietly "$here/parent.log" cmake --install "$dir" --prefix "$here/asked"
  expect "CUSINFO_INSTALL_TOOL=ON: the parent's install has the tool" "bin/cusinfo" \
    "$(cd "$here/asked" && find bin -type f 2>&1)"
  quietly "$here/alone.log" cmake -S "$parent" -B "$here/alone" "${toolchain_args[@]}" -DWITH_CUSINFO=OFF
  cache_names() { cmake -N -LA "$1" 2>/dev/null | sed -n 's/^\([A-Za-z0-9_]*\):.*/\1/p' | sort; }
  expect "the library's cache entries are CUSINFO_* alone" "" \
    "$(comm -13 <(cache_names "$here/alone") <(cache_names "$dir") | grep -vE '^(CUSINFO_|FETCHCONTENT_|WITH_CUSINFO$)' | xargs)"
}

run_scenario
