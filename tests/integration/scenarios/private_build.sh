#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "private_build": under umask 022 and with ccache
# (HOW: launcher, as CMAKE_CXX_COMPILER_LAUNCHER; wrapper, as the compiler
# itself): no file of the build tree that holds the key is readable by
# others, and the cache holds no key.
#   private_build.sh HOW -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# A shared build machine: umask 022, ccache as launcher or as the compiler.
scenario() {
  command -v ccache >/dev/null || { fail "ccache not installed"; finish; }
  umask 022
  # Uncompressed, so that a key in the cache shows as its bytes.
  export CCACHE_DIR="$here/ccache" CCACHE_NOCOMPRESS=1
  local how=${args[0]:?launcher or wrapper} ccache_args=()
  case "$how" in
    launcher) ccache_args=("${toolchain_args[@]}" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) ;;
    wrapper)
      # ccache under the compilers' names, first on PATH, as distributions
      # set it up (/usr/lib/ccache); it runs the next compiler of that name.
      mkdir -p "$here/wrap"
      ln -s "$(command -v ccache)" "$here/wrap/$(basename "$CXX")"
      export PATH="$here/wrap:$PATH"
      ccache_args=("${toolchain_args[@]}")
      [[ -n "$TOOLCHAIN" ]] || ccache_args=("-DCMAKE_CXX_COMPILER=$here/wrap/$(basename "$CXX")")
      ;;
    *) fail "private_build: unknown way to use ccache: $how"; finish ;;
  esac
  # CMake's file API says which compiler the build uses.
  mkdir -p "$here/build/.cmake/api/v1/query" && touch "$here/build/.cmake/api/v1/query/toolchains-v1"
  build "$here/build" "${ccache_args[@]}"
  if [[ "$how" == wrapper ]]; then
    expect "the compiler is ccache's link" "$here/wrap" "$(dirname "$(python3 - "$here/build/.cmake/api/v1/reply" <<'PY'
import glob, json, sys
reply = sys.argv[1]
index = json.load(open(sorted(glob.glob(reply + "/index-*.json"))[-1]))
toolchains = json.load(open(reply + "/" + index["reply"]["toolchains-v1"]["jsonFile"]))
print([t["compiler"]["path"] for t in toolchains["toolchains"] if t["language"] == "CXX"][0])
PY
)")"
  fi
  local holders unreadable=() file dir
  mapfile -t holders < <(key_holders "$here/build" "$key" | sort -u)
  expect "the key is in the library and its object file" "2" \
    "$(printf '%s\n' "${holders[@]}" | grep -cE '/libcusinfo\.so$|/CusInfo\.cpp\.o$')"
  for file in "${holders[@]}"; do
    # Open to others if the file is readable by them and they can pass
    # every folder from the build tree's top down to it.
    local open=1
    [[ "$(stat -c %A "$file")" == *r?? ]] || open=0
    dir=$(dirname "$file")
    while [[ "$dir" == "$here/build"* ]]; do
      [[ "$(stat -c %A "$dir")" == *[xt] ]] || open=0
      dir=$(dirname "$dir")
    done
    ((open == 0)) || unreadable+=("${file#"$here/"}")
  done
  expect "no file holding the key is readable by others" "" "${unreadable[*]}"
  expect "the build tree is owner-only" 700 "$(stat -c %a "$here/build")"
  expect "the compiler cache was used (the tool)" yes \
    "$(find "$CCACHE_DIR" -type f -name '*R' | grep -q . && echo yes || echo no)"
  expect "the compiler cache holds no key" "" "$(key_holders "$CCACHE_DIR" "$key" | xargs)"
}

run_scenario
