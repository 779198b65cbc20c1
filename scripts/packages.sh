# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Debian packages the build and the tests need, and a helper that installs
# the missing ones (as root) or prints the apt-get line that would.
# Sourced by the other scripts.

# scripts/build.sh builds no tests: its packages are the compiler and what
# the README's host program uses (pkg-config).
CUSINFO_BUILD_PACKAGES=(cmake make g++ pkg-config)
# Names that hold on Debian 12 and 13; gold, part of binutils on Debian 12,
# is a package of its own from Debian 13 on.
# shellcheck source=tests/support/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/apt.sh"
gold=(binutils-gold)
[[ "$(machine_release)" != bookworm ]] || gold=()
# shellcheck disable=SC2034 # used by the scripts that source this file
CUSINFO_TEST_PACKAGES=("${CUSINFO_BUILD_PACKAGES[@]}" googletest libgtest-dev g++-mipsel-linux-gnu qemu-user qemu-system-mips
  cpio abigail-tools valgrind clang lld ninja-build shellcheck ccache "${gold[@]}"
  gawk bison xz-utils python3 rsync lintian dpkg-dev reuse libclang-rt-dev debootstrap clang-format locales)
unset gold

# ensure_packages PKG...: returns 0 once every package is installed.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local install=(apt-get install -y --no-install-recommends "${missing[@]}")
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them as root, then run this again:" >&2
    echo "  apt-get update && ${install[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (an unattended upgrade, a second suite) may hold the
  # lock: wait for it rather than fail.
  local lock=(-o DPkg::Lock::Timeout=600)
  apt-get "${lock[@]}" update -qq
  apt-get "${lock[@]}" "${install[@]:1}"
}
