#!/usr/bin/env bash
# Runs every test: installs the Debian packages it needs (as root; otherwise
# prints the apt-get line and stops), then the host suite (with valgrind),
# the MIPS32r2 suite under qemu-mipsel, and the AddressSanitizer +
# UndefinedBehaviorSanitizer and ThreadSanitizer suites.
#   scripts/test.sh [preset...]      (default: host mipsel asan tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $CUSINFO_TEST_PACKAGES

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(host mipsel asan tsan)
jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "=== $preset"
  start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" --parallel "$jobs"
  ctest --preset "$preset" --parallel "$jobs"
  echo "=== $preset: passed in $((SECONDS - start)) s"
done
