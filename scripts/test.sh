#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs every test: installs the Debian packages it needs (as root; otherwise
# prints the apt-get line and stops), lints the shell scripts (shellcheck -x),
# then runs each suite of the list below in its order. Most are workflow
# presets (configure, build, test): the host suite (with valgrind), the same
# with Clang, the MIPS32r2 suite under qemu-mipsel (with GCC, then with Clang
# and lld), the behaviour suite in a booted MIPS Malta system, the
# AddressSanitizer + UndefinedBehaviorSanitizer and ThreadSanitizer suites.
# Six are steps of their own: docs, every page's blocks as its driver runs
# them (tests/docs/run.sh); builder-setups, the host suite again as other
# builders' machines run it (tests/builder-setups/run.sh: an odd path, umask
# 077, French, a tarball, another owner, the builder's git, compiler and
# build type); buildroot and yocto, the package and the layer in a real
# Buildroot and bitbake (the trees in ../shared/tools/ beside the checkout,
# or CUSINFO_BUILDROOT and CUSINFO_POKY; skipped without); and, as root, fresh, the README's blocks but its tests in a
# new minimal Debian 12 root, and fresh-suite, every block of the README,
# its scripts/test.sh included, in a new Debian 13 root
# (tests/fresh/check-fresh.sh, in build/fresh-*).
#   scripts/test.sh [suite...]   (default: every suite)
# Run by sh, the options below would fail: stop at once.
if [ -z "${BASH_VERSION:-}" ]; then
  echo "scripts/test.sh: run it with bash: scripts/test.sh or bash scripts/test.sh" >&2
  exit 2
fi
set -euo pipefail
# The builder's shell settings reach none of the scripts: a BASH_ENV file
# would run in every bash started (its text and options with it), and
# CDPATH would send a relative cd elsewhere.
unset BASH_ENV ENV CDPATH
cd "$(dirname "$0")/.."
# The caller's search paths (pkg-config's, CMake's, the compiler's and the
# loader's) reach no suite: a test that wants one sets it.
mapfile -t search_paths < <(compgen -e | LC_ALL=C grep -E '^(PKG_CONFIG_(PATH|LIBDIR|SYSROOT_DIR)|CMAKE_[A-Z_]+_PATH|CusInfo_(DIR|ROOT)|CUSINFO_ROOT|CPATH|C_INCLUDE_PATH|CPLUS_INCLUDE_PATH|LIBRARY_PATH|LD_LIBRARY_PATH)$')
unset "${search_paths[@]}"
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
# Before anything runs: the tests' cache folder must be found (HOME set) and
# writable, and git must take the checkout (or the tree be no checkout at all).
cache=$(cusinfo_cache "")
if ! mkdir -p "$cache" 2>/dev/null || ! probe=$(mktemp -d "$cache/.writable.XXXXXX" 2>/dev/null); then
  echo "scripts/test.sh: the tests' cache folder $cache cannot be written:" \
    "set CUSINFO_CACHE (or XDG_CACHE_HOME) to a folder you can write" >&2
  exit 1
fi
rmdir "$probe"
# shellcheck source=tests/support/checkout.sh
. tests/support/checkout.sh
checkout_kind "$PWD" >/dev/null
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
every=(host builder-setups clang mipsel mipsel-clang mipsel-system asan asan-clang tsan buildroot yocto docs fresh fresh-suite)
suites=("${every[@]}")
[ $# -eq 0 ] || suites=("$@")
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
# step WHAT CMD...: a step of its own; exit 77: skipped (it says why).
step() {
  local what=$1 status=0
  shift
  "$@" || status=$?
  [ "$status" -ne 77 ] || { echo "=== $what: skipped"; return 0; }
  [ "$status" -eq 0 ] || { echo "=== $what: failed (status $status)"; return 1; }
}
# fresh_step SECONDS SUITE [--tests]: check-fresh.sh in a Debian SUITE root,
# in its own time limit.
fresh_step() {
  local limit=$1 suite=$2
  shift 2
  step "$suite root" timeout -k 30 "$limit" bash tests/fresh/check-fresh.sh "$PWD" \
    "$PWD/build/fresh-$suite${1:+-suite}" "$suite" "$@"
}
# In the fresh root of fresh-suite, the README's scripts/test.sh leaves out
# what the machine outside runs: the roots of their own, the booted system
# (Debian 12's kernel and busybox on any release), builder-setups (the
# builders' settings, whose tool output the tests read in the C locale on
# any release), the real Buildroot and bitbake (about 8 minutes) and the
# docs' pages (their figures are Debian 12's): a clean run stays within 45
# minutes on 2 cores.
outside=()
[ ! -e /etc/cusinfo-fresh-root ] || outside=(fresh fresh-suite mipsel-system builder-setups buildroot yocto docs)
for suite in "${suites[@]}"; do
  echo "=== $suite"
  start=$SECONDS
  if [[ " ${outside[*]} " == *" $suite "* ]]; then
    echo "=== $suite: skipped (a fresh root of fresh-suite: the machine outside runs it)"
    continue
  fi
  case "$suite" in
    builder-setups) step "$suite" bash tests/builder-setups/run.sh build/builder-setups ;;
    # tests/buildroot/check-real.sh, tests/yocto/check-real.sh, with what
    # they need of the host.
    buildroot | yocto)
      ensure_packages autoconf automake fakeroot python3-magic flake8 chrpath diffstat texinfo socat \
        python3-pexpect python3-git python3-jinja2 python3-subunit zstd lz4 file wget
      step "$suite" bash "tests/$suite/check-real.sh" "$PWD" "build/$suite"
      ;;
    docs) step "$suite" bash tests/docs/run.sh build/docs ;;
    # Debian 12's root, the README but its tests; Debian 13's runs in full
    # in fresh-suite.
    fresh) fresh_step 1200 bookworm ;;
    fresh-suite) fresh_step 1800 trixie --tests ;;
    *) cmake --workflow --preset "$suite" ;;
  esac
  echo "=== $suite: passed in $((SECONDS - start)) s"
done
