#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# README.md as a newcomer follows it, every block in one shell, from the
# checkout it is in: the quick start shows the record of the development
# file, each host-program route prints it, and then scripts/test.sh passes
# with the search paths those lines exported still set. The fresh-machine
# steps run it as root in a new Debian root (tests/fresh/check-fresh.sh).
#   README.sh [--fresh] [--no-tests]
#     --fresh     a new machine: as a user first, the quick start stops with
#                 the apt-get line; then it makes no build tree but its own
#     --no-tests  stops before the tests' block (the fresh step, whose
#                 machine runs the suite itself)
set -euo pipefail
fresh='' tests=yes
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=yes ;;
    --no-tests) tests='' ;;
    *) echo "usage: README.sh [--fresh] [--no-tests]" >&2 && exit 2 ;;
  esac
done
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=../record.sh
. "$docs_top/tests/docs/record.sh"
log=$(mktemp -d)
docs_at_exit "rm -rf -- $(printf %q "$log")"

page_open README.md
# The sizes the text gives, the public header's.
size() { sed -n "s/^#define CUSIF_$1 \([0-9]*\) .*/\1/p" include/CusInfo.h; }
text=$(tr '\n' ' ' <README.md | tr -s ' ')
[[ "$text" == *"record**: $(size INFO_SIZE) bytes, $(size INFO_CHARS) characters and a zero byte"* &&
  "$text" == *"**hash key**: $(size KEY_SIZE) bytes"* ]] ||
  fail "the record's and the key's sizes are not the header's (include/CusInfo.h)"
if [[ -n "$fresh" ]]; then
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups bash -ec "$(next_block)" >"$log/user" 2>&1 || status=$?
  if [[ "$status" -eq 0 ]] || ! grep -q '^  apt-get update && apt-get install -y --no-install-recommends ' "$log/user"; then
    fail "as a user on a new machine: status $status and no apt-get line: $(tail -n 5 "$log/user")"
  fi
fi
run_block >"$log/build"
cat "$log/build"
# The record of the development file, as the reader takes it.
want=$(KEY_WORK=$PWD/build/default record_of provisioning/development.json) || fail "no record of the development file"
grep -qxF "Customer information: $want" "$log/build" || fail "the quick start shows no record of the development file"
[[ -z "$fresh" || "$(ls build)" == default ]] || fail "the quick start made build trees besides build/default: $(ls build)"

# Each host-program route prints the record (its last line: the build may
# talk before).
for route in pkg-config CMake; do
  run_block >"$log/$route"
  cat "$log/$route"
  [[ "$(tail -n 1 "$log/$route")" == "$want" ]] || fail "the host program ($route) prints no record"
done

if [[ -z "$tests" ]]; then
  page_stop "the tests (--no-tests)"
  exit 0
fi
run_block > >(tee "$log/tests")
wait $!
grep -q '^=== host: passed' "$log/tests" || fail "scripts/test.sh ran no host suite"
page_close
