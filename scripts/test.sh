#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs every test: installs the Debian packages it needs (as root; otherwise
# prints the apt-get line and stops), lints the shell scripts (shellcheck -x),
# then runs each suite as a workflow preset (configure, build,
# test): the host suite (with valgrind), the same with Clang, the MIPS32r2
# suite under qemu-mipsel (with GCC, then with Clang and lld), the behaviour
# suite in a booted MIPS Malta system,
# the AddressSanitizer + UndefinedBehaviorSanitizer and ThreadSanitizer
# suites; host-elsewhere is the host suite again as another builder's
# machine runs it (tests/elsewhere/run.sh: an odd path, umask 077, French);
# and (as root) the fresh-machine test: the README's quick start and
# host program in a new minimal Debian 12 root (tests/fresh/check-fresh.sh,
# in build/fresh).
#   scripts/test.sh [preset...]   (default: host host-elsewhere clang mipsel mipsel-clang mipsel-system asan asan-clang tsan fresh)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
ensure_packages "${CUSINFO_TEST_PACKAGES[@]}"

echo "=== shellcheck"
# Every shell script of the tree, tracked or not: a .sh file or one that
# starts with a shell's #! line, outside .git and the build trees.
is_shell_script() { head -n 1 "$1" | grep -qE '^#!(/usr/bin/env |/bin/)(ba|da)?sh'; }
export -f is_shell_script
# shellcheck disable=SC2016 # $1 is the inner shell's
mapfile -t scripts < <(find . \( -name .git -o -path ./build -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
  -o -type f \( -name '*.sh' -o -exec bash -c 'is_shell_script "$1"' bash '{}' \; \) -print | LC_ALL=C sort)
shellcheck -x "${scripts[@]}"
echo "=== shellcheck: ${#scripts[@]} scripts clean"

# A full run runs every case: CUSINFO_CASE narrows only a test run by hand.
if [[ -n "${CUSINFO_CASE:-}" ]]; then
  echo "=== CUSINFO_CASE=$CUSINFO_CASE ignored: every provisioning case runs"
  unset CUSINFO_CASE
fi
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(host host-elsewhere clang mipsel mipsel-clang mipsel-system asan asan-clang tsan fresh)
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
for preset in "${presets[@]}"; do
  echo "=== $preset"
  start=$SECONDS
  if [ "$preset" = fresh ]; then
    # Its own time limit; exit 77: skipped (not root).
    status=0
    timeout -k 30 1200 bash tests/fresh/check-fresh.sh "$PWD" "$PWD/build/fresh" || status=$?
    if [ "$status" -eq 77 ]; then echo "=== fresh: skipped"; continue; fi
    [ "$status" -eq 0 ] || { echo "=== fresh: failed (status $status)"; exit 1; }
  elif [ "$preset" = host-elsewhere ]; then
    bash tests/elsewhere/run.sh build/host-elsewhere
  else
    cmake --workflow --preset "$preset"
  fi
  echo "=== $preset: passed in $((SECONDS - start)) s"
done
