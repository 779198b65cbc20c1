#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Builds libcusinfo.so and the cusinfo tool for the host, then shows the
# record the library holds. Without arguments it always uses the development
# provisioning file, whatever an earlier run was given.
#   scripts/build.sh [-DCUSINFO_PROVISIONING=<file.json> ...]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
ensure_packages "${CUSINFO_BUILD_PACKAGES[@]}"

provisioning=("-DCUSINFO_PROVISIONING=$PWD/provisioning/development.json")
for arg in "$@"; do
  if [[ "$arg" == -DCUSINFO_PROVISIONING=* ]]; then provisioning=(); fi
done
cmake --preset host "${provisioning[@]}" "$@"
cmake --build --preset host --parallel "$(nproc)"
echo
build/host/tools/cusinfo
