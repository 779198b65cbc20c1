#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/host-programs.md: the lines a wrong key size prints, as the page
# shows them, are the pinned lines of that contract
# (tests/support/PinnedLines.cmake, which the behaviour tests hold); after
# the README's quick start, the host that opens the library at run time
# prints the record of the development file.
#   host-programs.sh
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=../record.sh
. "$docs_top/tests/docs/record.sh"

page_open README.md
run_block >/dev/null
page_stop "docs/host-programs.md takes only its quick start"

page_open docs/host-programs.md
shown_block
pinned=tests/support/PinnedLines.cmake
file=$(sed -n 's/^set(CUSINFO_PINNED_FILE "\(.*\)")$/\1/p' "$pinned")
IFS='|' read -r _ line function message < <(grep -o '"KeySize|[^"]*"' "$pinned" | tr -d '"')
[[ "$BLOCK" == "$(printf '%s\nASSERT FAIL: %s %s %s' "$message" "$file" "$function" "$line")" ]] ||
  fail "not the pinned lines of a wrong key size ($pinned)"

out=$(mktemp -d "$PWD/build/default/host-programs.XXXXXX")
docs_at_exit "rm -rf -- $(printf %q "$out")"
run_block >"$out/run"
cat "$out/run"
want=$(KEY_WORK=$out record_of provisioning/development.json) || fail "no record of the development file"
[[ "$(cat "$out/run")" == "$want" ]] || fail "the host that opens the library prints no record"
page_close
