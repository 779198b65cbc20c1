#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# This build tree, after its build, as it keeps the key: owner-only (0700),
# every generated provisioning header 0600 in a 0700 folder (written again
# where an older build left it readable, too), and, inside
# the source tree, a .gitignore of its own that ignores everything.
#   check-build-tree.sh SOURCE_DIR BUILD_DIR CMAKE
set -u
src=$1 build=$2 cmake=$3
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
expect "the build tree is owner-only" 700 "$(stat -c %a "$build")"
# Not in the nested build trees that tests make (their own tests check them).
mapfile -t headers < <(find "$build" -mindepth 1 -type d -exec test -e '{}/CMakeCache.txt' \; -prune \
  -o -name CusInfoProvisioning.h -type f -print)
expect "generated headers found" yes "$([[ ${#headers[@]} -gt 0 ]] && echo yes)"
for header in "${headers[@]}"; do
  modes=$(stat -c %a "$header" "$(dirname "$header")" 2>/dev/null | xargs)
  # A test running beside this one (the reader's scratch cases) may have
  # removed it since.
  [[ -e "$header" ]] || continue
  expect "${header#"$build/"} 0600 in a 0700 folder" "600 700" "$modes"
done
# A tree where an older build left the header (the same text) readable by
# others and its folder open: writing it again makes both owner-only,
# although the text is unchanged and the copy is skipped.
older="$build/tests/build-tree-older/generated"
rm -rf "$older" && mkdir -p "$older"
reader() {
  "$cmake" "-DCUSINFO_PROVISIONING=$src/tests/provisioning/fixture.json" "-DCUSINFO_HEADER=$older/CusInfoProvisioning.h" \
    -P "$src/cmake/CusInfoProvisioning.cmake"
}
if reader && chmod 0644 "$older/CusInfoProvisioning.h" && chmod 0755 "$older" && reader; then
  expect "a header an older build left readable: 0600 in a 0700 folder again" "600 700" \
    "$(stat -c %a "$older/CusInfoProvisioning.h" "$older" | xargs)"
else
  fail "the provisioning header written twice into [$older]"
fi
rm -rf "${older%/*}"

real_src=$(realpath "$src") real_build=$(realpath "$build")
if [[ "$real_build/" == "$real_src/"* ]]; then
  expect "inside the source tree: its .gitignore ignores everything" "*" \
    "$(grep -v '^#' "$build/.gitignore" 2>&1)"
else
  expect "outside the source tree: no .gitignore" no "$([[ -e "$build/.gitignore" ]] && echo yes || echo no)"
fi
finish
