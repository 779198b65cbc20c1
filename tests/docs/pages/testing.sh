#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/testing.md in the checkout: running one test, a label, the list and
# a narrowed provisioning table on the host suite's tree (built again if
# need be, as the page says); the differential test with a seed and counts;
# the scenario the page shows, made a scenario of its own, is clean for
# `shellcheck -x` beside the real ones' lib.sh.
#   testing.sh   (HOME: a scratch one under the suite)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"

page_open docs/testing.md
out=$HOME/testing.out
run_block >"$out"
cat "$out"
grep -qF 'CUSINFO_CASE is set: only the cases named like "zero byte after" run' "$out" ||
  fail "the narrowed provisioning table does not say so"
grep -qE '^Total Tests: [1-9]' "$out" || fail "ctest -N lists no test"
[[ "$(grep -c '^100% tests passed' "$out")" -eq 3 ]] || fail "not every ctest run passed"

run_block >"$out"
cat "$out"
grep -qE "^differential \(seed 7\): 600 cases \(200 hostile\)" "$out" || fail "not the seed and counts asked for"
grep -qE "median [0-9.]+ s, slowest [0-9.]+ s" "$out" || fail "no median and slowest time a case"

shown_block sh
scenario=$HOME/scenario/scenarios/docs_example.sh
mkdir -p "${scenario%/*}"
ln -sfn "$docs_top/tests/integration/lib.sh" "$HOME/scenario/lib.sh"
printf '%s\n' "${BLOCK//<name>/docs_example}" >"$scenario"
shellcheck -x "$scenario" || fail "the scenario the page shows does not pass shellcheck -x"

# The figures the text states, from where the suite sets them: the
# differential test's counts and the time limit a test gets by default.
text=$(tr '\n' ' ' <docs/testing.md | tr -s ' ')
counts=$(sed -n 's/.* --count \([0-9]*\) --hostile \([0-9]*\).*/\1 \2/p' tests/provisioning/Tests.cmake)
read -r count hostile <<<"$counts"
thousands() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
[[ -n "$count" && "$text" == *"Python's \`json\` on $(thousands "$count") generated files and $(thousands "$hostile") hostile cases"* ]] ||
  fail "the text does not give the differential test's counts ($count, $hostile: tests/provisioning/Tests.cmake)"
limit=$(sed -n 's/.*PROPERTIES TIMEOUT \([0-9]*\)).*/\1/p' tests/CMakeLists.txt)
minutes=([1]=one two three four five six seven eight nine ten)
[[ -n "$limit" && "$text" == *"time limit (${minutes[limit / 60]:-?} minutes unless it sets its own)"* ]] ||
  fail "the text does not give the default time limit, ${limit} s (tests/CMakeLists.txt)"
page_close
