#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/abi-and-tool.md in the checkout: the baselines recorded again are
# the committed ones, byte for byte, where this abidw writes their format
# (another abigail-tools' format is not compared, as abi_baseline_current
# does); the committed files are put back either way. The mipsel suites'
# build trees serve, configured again.
#   abi-and-tool.sh   (HOME: a scratch one under the suite)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"

page_open docs/abi-and-tool.md
baselines=(abi/libcusinfo.mipsel.abi abi/libcusinfo.mipsel-clang.abi)
kept=$HOME/abi-committed
rm -rf -- "$kept" && mkdir -p -- "$kept"
cp -- "${baselines[@]}" "$kept/"
docs_at_exit "cp -- $(printf '%q/' "$kept")*.abi $(printf %q "$docs_top/abi/")"
run_block
format() { sed -n "1s/^<abi-corpus version='\([^']*\)'.*/\1/p" "$1"; }
for baseline in "${baselines[@]}"; do
  committed="$kept/${baseline##*/}"
  if [[ "$(format "$baseline")" != "$(format "$committed")" ]]; then
    echo "$baseline: this abidw writes corpus version $(format "$baseline"), not compared"
  elif ! cmp -s -- "$baseline" "$committed"; then
    fail "$baseline is not what abi-baseline writes from this tree"
  fi
done
page_close
