#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "strict_warnings": library and tool under an
# integrator's -Werror flags.
#   strict_warnings.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# An integrator's strict flags, as errors, through CXXFLAGS as build systems
# pass them (the toolchain file's own flags are kept).
scenario() {
  local strict="-Werror -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast"
  case "$COMPILER_ID" in
    GNU) strict+=" -Wcast-align=strict" ;;
    *) strict+=" -Wcast-align" ;;
  esac
  CXXFLAGS="$strict" build "$here/build" "${toolchain_args[@]}"
  expect "strict flags in the build's CMAKE_CXX_FLAGS" 1 \
    "$(grep -c '^CMAKE_CXX_FLAGS:.*-Werror.*-Wold-style-cast' "$here/build/CMakeCache.txt")"
}

run_scenario
