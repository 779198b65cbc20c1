#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# docs/buildroot.md: its one block is menuconfig, which the page marks as
# not run; the buildroot step of scripts/test.sh (tests/buildroot/check-real.sh)
# takes the page's routes with a real Buildroot.
#   buildroot.sh   (HOME: a scratch one under the suite)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"

page_open docs/buildroot.md
skip_block
page_close
