# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Buildroot and poky trees the Buildroot and Yocto tests run. Sourced.
#   tool_tree SRC SETTING PATTERN
#       the tree named by the environment variable SETTING (a source tree, or
#       a .tar.xz/.tar.gz/.tar.bz2 of one), else the tarball matching PATTERN
#       in ../shared/tools/ beside the checkout SRC. A tarball is unpacked once
#       into the tests' cache, keyed by its sha256. Prints the tree's top;
#       exits 77 (skipped, saying what to set) where there is none.
#   timed WHAT COMMAND...
#       runs COMMAND, and says on file descriptor 3 how long it took.
# shellcheck source=tests/support/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/apt.sh"

tool_tree() {
  local src=$1 setting=$2 pattern=$3 given sum cache top
  given=${!setting:-}
  if [[ -z "$given" ]]; then
    given=$(find "$src/../shared/tools" -maxdepth 1 -name "$pattern" 2>/dev/null | LC_ALL=C sort | tail -n 1)
    if [[ -z "$given" ]]; then
      echo "SKIP: no $pattern in $(cd "$src/.." && pwd)/shared/tools: set $setting to a tree or tarball of it" >&2
      exit 77
    fi
  fi
  if [[ -d "$given" ]]; then
    (cd "$given" && pwd)
    return
  fi
  if [[ ! -f "$given" ]]; then
    echo "$setting: $given is no tree and no tarball" >&2
    exit 1
  fi
  sum=$(sha256sum <"$given" | cut -c1-16)
  cache=$(cusinfo_cache "tools/$sum") || exit 1
  if [[ ! -f "$cache/.unpacked" ]]; then
    if ! { rm -rf "$cache" && mkdir -p "$cache" && tar -xf "$given" -C "$cache"; }; then
      echo "$setting: cannot unpack $given into $cache" >&2
      exit 1
    fi
    touch "$cache/.unpacked"
  fi
  # The tarball's one top folder (or the tarball's own files).
  top=$(find "$cache" -mindepth 1 -maxdepth 1 -type d)
  [[ $(wc -l <<<"$top") -eq 1 ]] || top=$cache
  printf '%s\n' "$top"
}

timed() {
  local what=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "time: $what: $((SECONDS - start)) s" >&3
  return "$status"
}
