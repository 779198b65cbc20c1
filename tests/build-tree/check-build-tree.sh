#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# This build tree, after its build, as it keeps the key: owner-only (0700),
# every generated provisioning header 0600 in a 0700 folder, and, inside
# the source tree, a .gitignore of its own that ignores everything.
#   check-build-tree.sh SOURCE_DIR BUILD_DIR
set -u
src=$1 build=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
expect "the build tree is owner-only" 700 "$(stat -c %a "$build")"
# Not in the nested build trees that tests make (their own tests check them).
mapfile -t headers < <(find "$build" -mindepth 1 -type d -exec test -e '{}/CMakeCache.txt' \; -prune \
  -o -name CusInfoProvisioning.h -type f -print)
expect "generated headers found" yes "$([[ ${#headers[@]} -gt 0 ]] && echo yes)"
for header in "${headers[@]}"; do
  expect "${header#"$build/"} 0600 in a 0700 folder" "600 700" \
    "$(stat -c %a "$header" "$(dirname "$header")" | xargs)"
done
real_src=$(realpath "$src") real_build=$(realpath "$build")
if [[ "$real_build/" == "$real_src/"* ]]; then
  expect "inside the source tree: its .gitignore ignores everything" "*" \
    "$(grep -v '^#' "$build/.gitignore" 2>&1)"
else
  expect "outside the source tree: no .gitignore" no "$([[ -e "$build/.gitignore" ]] && echo yes || echo no)"
fi
finish
