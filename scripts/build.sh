#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Builds libcusinfo.so and the cusinfo tool for the host in build/default
# (preset default: no tests, so it needs only the build packages, and what it
# is given never reaches the tests' build trees), installs them into
# build/default/prefix for host programs (the README's), then shows the
# record the library holds. Without arguments it always uses the development
# provisioning file, whatever an earlier run was given.
#   scripts/build.sh [-DCUSINFO_PROVISIONING=<file.json> ...]
set -euo pipefail
# None of the builder's shell settings: CDPATH would send this cd elsewhere.
unset BASH_ENV ENV CDPATH
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
ensure_packages "${CUSINFO_BUILD_PACKAGES[@]}"

provisioning=("-DCUSINFO_PROVISIONING=$PWD/provisioning/development.json")
for arg in "$@"; do
  if [[ "$arg" == -DCUSINFO_PROVISIONING=* ]]; then provisioning=(); fi
done
cmake --preset default "${provisioning[@]}" "$@"
cmake --build --preset default --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The prefix is inside the owner-only build tree: the library holds the key.
# Where it says, whatever DESTDIR the environment has.
env -u DESTDIR cmake --install build/default --prefix "$PWD/build/default/prefix" >/dev/null
echo
echo "Installed into build/default/prefix (headers, library, pkg-config and CMake files)."
build/default/tools/cusinfo
