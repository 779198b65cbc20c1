#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# scripts/release.sh on a copy of the checkout: the tarball of a commit,
# named after that commit's version, the same bytes from a second run, and
# the refusals (a commit that does
# not exist, one without a version, HEAD with uncommitted changes, a tree
# that is no checkout of its own), which write no tarball; a checkout reached
# through a symbolic link and untracked files (the tarball has none) are no
# reason to refuse.
#   check-release.sh SOURCE_DIR WORK_DIR VERSION
set -u
src=$1 work=$2 version=$3
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/checkout.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checkout.sh"
exit_unless_checkout "$src"
# Everything below a folder whose name holds an apostrophe, as a builder's
# "Bob's builds" may; by its real path, as release.sh names the tree.
rm -rf "$work" && mkdir -p "$work/Bob's builds"
work="$(cd "$work" && pwd -P)/Bob's builds"
checkout="$work/checkout" tree="$work/checkout"
checkout_copy "$src" "$checkout" || { fail "a copy of the checkout"; finish; }

# The setup steps the table names (called from it).
# shellcheck disable=SC2317
commit() { scratch_git -C "$checkout" commit -qam "$1"; }
# project_as TEXT: CMakeLists.txt with project() as TEXT (\n: a line break), committed.
# shellcheck disable=SC2317
project_as() {
  awk -v text="$1" '/^project\(/ && !done {print text; done = 1; next} {print}' \
    "$src/CMakeLists.txt" >"$checkout/CMakeLists.txt"
  commit "project() as $1"
}
# shellcheck disable=SC2317
change_tracked() { echo changed >>"$checkout/$1"; }
# shellcheck disable=SC2317
add_untracked() { echo new >"$checkout/$1"; }
# The tree whose release.sh runs: the checkout, unless a step names another.
# shellcheck disable=SC2317
copy_inside() { mkdir -p "$checkout/$1" && git -C "$checkout" archive HEAD | tar -x -C "$checkout/$1" && tree=$checkout/$1; }
# shellcheck disable=SC2317
through_link() { ln -sfn "$checkout" "$work/$1" && tree=$work/$1; }

# In order: <case>|<setup step and its argument>|<commit>|<exit code>|<the
# tarball's version, or the refusal's words>
steps=(
  "HEAD as cloned||HEAD|0|$version"
  "an unknown commit||no-such-commit|1|no commit no-such-commit"
  "project() without a version|project_as project(CusInfo LANGUAGES CXX)|HEAD|1|no project() version in HEAD:CMakeLists.txt"
  "project() over lines|project_as project(CusInfo\n  VERSION 7.8.9 # next\n  LANGUAGES CXX)|HEAD|0|7.8.9"
  "the checkout reached through a symbolic link|through_link link to it|HEAD|0|7.8.9"
  "a copy in another checkout's ignored build folder|copy_inside build/copy|HEAD|1|$checkout/build/copy is no git checkout"
  "HEAD with an untracked file (not in the tarball)|add_untracked new-file|HEAD|0|7.8.9"
  "HEAD with a tracked file changed|change_tracked README.md|HEAD|1|HEAD is the checkout's HEAD, which has uncommitted changes"
  "an older commit while HEAD has changes||HEAD~2|0|$version"
)
# release COMMIT OUT_DIR: runs the copy's release.sh; its exit code in $code.
# An exit code not wanted shows what release.sh said, so that a refusal (the
# copy's tree not clean) is told from a fault.
release() {
  bash "$tree/scripts/release.sh" "$1" "$2" >"$work/stdout" 2>"$work/stderr"
  code=$?
}
said() { [[ "$code" == "$1" ]] || echo "  release.sh said: $(tr '\n' ' ' <"$work/stderr")"; }

# The same commit gives the same bytes a second later: the tarball holds
# gzip's header without a file name (FLG 00) and without a time (MTIME 0).
for run in 1 2; do
  ((run == 1)) || sleep 1
  release HEAD "$work/again/$run"
  expect "run $run a second apart: exit code" 0 "$code"
  said 0
done
tarballs=("$work"/again/[12]/"libcusinfo-$version.tar.gz")
expect "two runs a second apart: the same bytes" "" "$(cmp "${tarballs[@]}" 2>&1)"
expect "gzip's header: no name, no time" "1f 8b 08 00 00 00 00 00" \
  "$(head -c 8 "${tarballs[0]}" 2>/dev/null | od -An -tx1 | xargs)"

n=0
for row in "${steps[@]}"; do
  IFS='|' read -r name setup rev want_code want <<<"$row"
  tree=$checkout
  [[ -z "$setup" ]] || "${setup%% *}" "${setup#* }"
  out="$work/out/$((++n))"
  release "$rev" "$out"
  expect "$name: exit code" "$want_code" "$code"
  said "$want_code"
  if [[ "$want_code" == 0 ]]; then
    tarball="$out/libcusinfo-$want.tar.gz"
    sha256=$(sha256sum "$tarball" 2>/dev/null | cut -d' ' -f1)
    expect "$name: the tarball, Buildroot's hash line and the Yocto recipe's" \
      "$(printf '%s\n' "$tarball" "sha256  $sha256  libcusinfo-$want.tar.gz" "CUSINFO_RELEASE_SHA256 = \"$sha256\"")" \
      "$(cat "$work/stdout")"
    expect "$name: the tarball's top folder" "libcusinfo-$want/CMakeLists.txt" \
      "$(tar -tzf "$tarball" 2>/dev/null | grep -x "libcusinfo-$want/CMakeLists.txt")"
  else
    expect "$name: says why" 1 "$(grep -cF "release.sh: $want" "$work/stderr")"
    expect "$name: writes nothing" "" "$(ls -A "$out" 2>/dev/null)"
  fi
done
finish
