#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The layout the tree keeps, tracked or not (outside .git and build trees):
# every C++ file as .clang-format lays it out, and every file as
# .editorconfig says (LF line ends, a final newline, no trailing blanks, no
# tab indenting but in make and Kconfig files).
#   check-format.sh SOURCE_DIR CLANG_FORMAT
set -u
src=$1 clang_format=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
cd "$src" || exit 1
mapfile -t files < <(find . \( -name .git -o -path ./build -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
  -o -type f -print | LC_ALL=C sort)
cxx=() tabs_allowed=() text=()
for file in "${files[@]}"; do
  case "$file" in
    *.cpp | *.h) cxx+=("$file") ;;
  esac
  case "$file" in
    *.mk | */Config.in | ./debian/rules) tabs_allowed+=("$file") ;;
    ./tests/provisioning/*.json) ;;
    *) text+=("$file") ;;
  esac
done
expect "C++ files found" yes "$([[ ${#cxx[@]} -gt 0 ]] && echo yes)"
if report=$("$clang_format" --dry-run -Werror "${cxx[@]}" 2>&1); then
  pass "the C++ files as .clang-format lays them out"
else
  fail "the C++ files as .clang-format lays them out: $(grep -m 3 'error:' <<<"$report")"
fi

# lines WHAT REGEX FILE...: the FILE:LINE places where REGEX matches, none wanted.
lines() {
  local what=$1 regex=$2
  shift 2
  expect "$what" "" "$(LC_ALL=C grep -nE -- "$regex" "$@" | cut -d: -f1,2 | head -n 5 | xargs)"
}
lines "no carriage return" $'\r' "${files[@]}"
lines "no trailing blanks" '[[:blank:]]$' "${text[@]}" "${tabs_allowed[@]}"
lines "no tab indenting" $'^\t' "${text[@]}"
no_final_newline=""
for file in "${files[@]}"; do
  [[ ! -s "$file" || "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" == 0a ]] || no_final_newline+="$file "
done
expect "a final newline" "" "$no_final_newline"
finish
