#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "in_source_refused": cmake -S . -B . stops and
# leaves git status clean, tried on a copy of the checkout.
#   in_source_refused.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# What CMake writes before it refuses stays out of git status; tried on a
# copy of the checkout, so that nothing is written into the real one.
scenario() {
  local copy="$here/checkout"
  exit_unless_checkout "$SRC"
  checkout_copy "$SRC" "$copy" || { fail "a copy of the checkout"; finish; }
  if cmake -S "$copy" -B "$copy" "${toolchain_args[@]}" >"$here/configure.log" 2>&1; then
    fail "an in-source configure was accepted"
  else
    expect "in-source configure refused" 1 "$(grep -c 'Build in a directory of its own' "$here/configure.log")"
  fi
  expect "git status after the refusal" "" "$(git -C "$copy" status --porcelain=v1 --untracked-files=all)"
}

run_scenario
