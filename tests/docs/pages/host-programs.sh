#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/host-programs.md: the lines a wrong key size prints, as the page
# shows them, are the pinned lines of that contract
# (tests/support/PinnedLines.cmake, which the behaviour tests hold).
#   host-programs.sh
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"

page_open docs/host-programs.md
shown_block
pinned=tests/support/PinnedLines.cmake
file=$(sed -n 's/^set(CUSINFO_PINNED_FILE "\(.*\)")$/\1/p' "$pinned")
IFS='|' read -r _ line function message < <(grep -o '"KeySize|[^"]*"' "$pinned" | tr -d '"')
[[ "$BLOCK" == "$(printf '%s\nASSERT FAIL: %s %s %s' "$message" "$file" "$function" "$line")" ]] ||
  fail "not the pinned lines of a wrong key size ($pinned)"
page_close
