#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs a test command that needs git (reuse takes what to skip from git's
# ignore rules) only in a checkout: skipped with the reason (exit 77) in a
# tree that is no checkout, stopped when git refuses it.
#   in-checkout.sh SRC CMD...
set -euo pipefail
# shellcheck source=tests/support/checkout.sh
. "$(dirname "$0")/checkout.sh"
exit_unless_checkout "${1:?usage: in-checkout.sh SRC CMD...}"
shift
exec "$@"
