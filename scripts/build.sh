#!/usr/bin/env bash
# Builds libcusinfo.so and the cusinfo tool for the host, then shows the
# record the library holds.
#   scripts/build.sh [-DCUSINFO_PROVISIONING=<file.json> ...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $CUSINFO_BUILD_PACKAGES

cmake --preset host "$@"
cmake --build --preset host --parallel "$(nproc)"
echo
build/host/tools/cusinfo
