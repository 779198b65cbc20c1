#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/abi-and-tool.md in a copy of the checkout with no build tree, as a
# fresh clone is: the baselines recorded again are the committed ones, byte
# for byte, where this abidw writes their format (another abigail-tools'
# format is not compared, as abi_baseline_current does).
#   abi-and-tool.sh   (HOME: a scratch one under the suite)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=../../support/checkout.sh
. "$docs_top/tests/support/checkout.sh"

# Its copy is made with git.
exit_unless_checkout "$docs_top"
page_open docs/abi-and-tool.md
copy=$HOME/libcusinfo
rm -rf -- "$copy"
checkout_copy "$docs_top" "$copy" >/dev/null || fail "no copy of the checkout"
cd "$copy"
run_block
format() { sed -n "1s/^<abi-corpus version='\([^']*\)'.*/\1/p" "$1"; }
for baseline in abi/libcusinfo.mipsel.abi abi/libcusinfo.mipsel-clang.abi; do
  committed="$docs_top/$baseline"
  if [[ "$(format "$baseline")" != "$(format "$committed")" ]]; then
    echo "$baseline: this abidw writes corpus version $(format "$baseline"), not compared"
  elif ! cmp -s -- "$baseline" "$committed"; then
    fail "$baseline is not what abi-baseline writes from this tree"
  fi
done
page_close
