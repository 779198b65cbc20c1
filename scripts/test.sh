#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs every test: installs the Debian packages it needs (as root; otherwise
# prints the apt-get line and stops), lints the shell scripts (shellcheck -x),
# then runs each suite as a workflow preset (configure, build,
# test): the host suite (with valgrind), the same with Clang, the MIPS32r2
# suite under qemu-mipsel (with GCC, then with Clang and lld), the behaviour
# suite in a booted MIPS Malta system,
# and the AddressSanitizer + UndefinedBehaviorSanitizer and ThreadSanitizer
# suites; host-elsewhere is the host suite again as another builder's
# machine runs it (tests/elsewhere/run.sh: an odd path, umask 077, French).
#   scripts/test.sh [preset...]   (default: host host-elsewhere clang mipsel mipsel-clang mipsel-system asan asan-clang tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
ensure_packages "${CUSINFO_TEST_PACKAGES[@]}"

echo "=== shellcheck"
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -x "${scripts[@]}"
echo "=== shellcheck: ${#scripts[@]} scripts clean"

# A full run runs every case: CUSINFO_CASE narrows only a test run by hand.
if [[ -n "${CUSINFO_CASE:-}" ]]; then
  echo "=== CUSINFO_CASE=$CUSINFO_CASE ignored: every provisioning case runs"
  unset CUSINFO_CASE
fi
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(host host-elsewhere clang mipsel mipsel-clang mipsel-system asan asan-clang tsan)
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
for preset in "${presets[@]}"; do
  echo "=== $preset"
  start=$SECONDS
  if [[ "$preset" == host-elsewhere ]]; then
    bash tests/elsewhere/run.sh build/host-elsewhere
  else
    cmake --workflow --preset "$preset"
  fi
  echo "=== $preset: passed in $((SECONDS - start)) s"
done
