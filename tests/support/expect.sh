# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Checks for the test scripts: each prints "ok:" or "FAIL:" and counts the
# failures; finish reports them and sets the exit code. Sourced.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# expect WHAT WANT GOT: passes when GOT is exactly WANT.
expect() { if [[ "$3" == "$2" ]]; then pass "$1"; else fail "$1: want [$2] got [$3]"; fi; }
finish() { echo "$failures failed"; exit $((failures > 0)); }
