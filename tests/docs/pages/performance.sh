#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/performance.md in the checkout: scripts/measure.sh prints, on the
# release the page names, exactly the run it shows (on another, the same
# lines with other figures), and the figures the text states are the run's.
#   performance.sh
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"

page_open docs/performance.md
out=$(mktemp -d "$PWD/build/performance.XXXXXX")
docs_at_exit "rm -rf -- $(printf %q "$out")"
run_block >"$out/run"
cat "$out/run"
shown_block
. /etc/os-release
if [[ "$VERSION_ID" == 12 ]]; then
  diff -u <(printf '%s\n' "$BLOCK") "$out/run" || fail "scripts/measure.sh printed other figures (above: - the page, + this run)"
else
  figures() { sed -E 's/[0-9]+(\.[0-9]+)?/N/g' "$@"; }
  diff -u <(printf '%s\n' "$BLOCK" | figures) <(figures "$out/run") ||
    fail "scripts/measure.sh printed other lines (above: - the page, + this run)"
  echo "Debian $VERSION_ID: the figures of this run are not the page's Debian 12 ones"
fi
# The figures in the text, from the run's lines.
text=$(tr '\n' ' ' <docs/performance.md)
figure() { sed -n "s/^  $1 *\([0-9]*\) bytes.*/\1/p" "$out/run"; }
relro_library=$(figure 'libcusinfo.so, GCC, -z relro last')
relro_tool=$(figure 'GNU_RELRO of the cusinfo tool, GCC')
[[ -n "$relro_library" && "$text" == *"would make GNU ld's library $relro_library bytes"* ]] ||
  fail "the text does not give the library with -z relro as the run's $relro_library bytes"
[[ -n "$relro_tool" && "$text" == *"keeps its $relro_tool-byte \`GNU_RELRO\`"* ]] ||
  fail "the text does not give the tool's GNU_RELRO as the run's $relro_tool bytes"
page_close
