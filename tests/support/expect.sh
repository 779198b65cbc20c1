# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Checks for the test scripts: each prints "ok:" or "FAIL:" and counts the
# failures; finish reports them and sets the exit code. Sourced.
# The scripts read tool output (readelf, objdump, lintian, dpkg-deb, sort
# ...): in the C locale, whatever the builder's.
export LC_ALL=C
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# expect WHAT WANT GOT: passes when GOT is exactly WANT.
expect() { if [[ "$3" == "$2" ]]; then pass "$1"; else fail "$1: want [$2] got [$3]"; fi; }
finish() { echo "$failures failed"; exit $((failures > 0)); }
# capture VAR WHAT COMMAND...: sets VAR to the command's output (with its
# errors); a command that fails, or is missing, fails the check WHAT.
capture() {
  local -n capture_var=$1
  local what=$2
  shift 2
  if ! capture_var=$("$@" 2>&1); then
    fail "$what: $* failed: $(head -c 300 <<<"$capture_var")"
    return 1
  fi
}
# absent WHAT GREP_ARGS...: passes when grep finds nothing; a match, or a
# grep that cannot read its file, fails.
absent() {
  local what=$1 found status=0
  shift
  found=$(grep "$@" 2>&1) || status=$?
  case "$status" in
    1) pass "$what" ;;
    0) fail "$what: found [$(head -c 200 <<<"$found")]" ;;
    *) fail "$what: grep $* failed: $found" ;;
  esac
}
