#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/provisioning.md: the product file as the page shows it, written where
# it says; the product build from it, whose tool shows the file's record.
#   provisioning.sh   (HOME: the reader's, a scratch one under the suite)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=../record.sh
. "$docs_top/tests/docs/record.sh"

page_open docs/provisioning.md
mkdir -p "$HOME/cusinfo" && chmod 0700 "$HOME/cusinfo"
file_block json "$HOME/cusinfo/product-x.json"
out=$HOME/provisioning.out
run_block >"$out"
cat "$out"
want=$(KEY_WORK=$PWD/build/mipsel-product record_of "$HOME/cusinfo/product-x.json") || fail "no record of the product file"
grep -qxF "Customer information: $want" "$out" || fail "the product's tool shows no record of the product file"
page_close
