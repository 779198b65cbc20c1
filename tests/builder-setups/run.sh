#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The host suite once more as another builder's machine runs it: from a copy
# of the checkout under a path with blanks, parentheses, "c++" and a run of
# hex digits, with umask 077 and a French locale (made with localedef into
# the build tree); the Buildroot tests, which cannot take blanks, from a path
# with "c++" and hex digits. Then packages made there: cross-built Debian
# packages keep their libc6 Depends, and every package has the standard modes.
#   tests/elsewhere/run.sh [WORK]   (default: build/host-elsewhere; scripts/test.sh host-elsewhere)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$src/build/host-elsewhere}
# shellcheck source=../support/expect.sh
. "$src/tests/support/expect.sh"
# shellcheck source=../support/checkout.sh
. "$src/tests/support/checkout.sh"

umask 077
mkdir -p "$work"
work=$(cd "$work" && pwd)
top="$work/my builds (1)"
copy="$top/c++ deadbeef0123/libcusinfo"
rm -rf "$top"
checkout_copy "$src" "$copy" >/dev/null
# As a clone made under this umask has them.
chmod -R go= "$copy"

# The locale, built once into the work folder (localedef warns, with
# status 1, about the rules it does not follow; the result is what counts).
locales="$work/locale"
mkdir -p "$locales"
[[ -f "$locales/fr_FR.UTF-8/LC_CTYPE" ]] ||
  localedef -i fr_FR -f UTF-8 "$locales/fr_FR.UTF-8" >/dev/null 2>&1 ||
  [[ -f "$locales/fr_FR.UTF-8/LC_CTYPE" ]]
export LOCPATH="$locales"
# (This shell itself cannot take the locale: it read LOCPATH at its start.)
{ export LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8; } 2>/dev/null
unset LANGUAGE CUSINFO_CASE
# Else this run would prove nothing about translated tool output.
expect "readelf speaks French here" "Classe:" "$(readelf -h /bin/sh | grep -o 'Classe:')"

start=$SECONDS
cd "$copy"
# The host suite but its valgrind runs, which neither path, umask nor
# locale reach (the same programs run natively here).
if { cmake --preset host && cmake --build --preset host && ctest --preset host -LE memcheck; } >"$work/host.log" 2>&1; then
  pass "the host suite from [$copy] ($((SECONDS - start)) s)"
else
  tail -n 60 "$work/host.log"
  fail "the host suite from [$copy] (log: $work/host.log)"
fi

# Buildroot cannot take that path (its tests say so, and are skipped there):
# they run here from a copy whose path holds "c++" and the hex digits alone.
plain="$work/c++/deadbeef0123/libcusinfo"
rm -rf "$work/c++"
checkout_copy "$src" "$plain" >/dev/null
chmod -R go= "$plain"
start=$SECONDS
if bash "$plain/tests/buildroot/check-buildroot.sh" "$plain" "$plain/build/buildroot-tree" >"$work/buildroot.log" 2>&1 &&
  bash "$plain/tests/buildroot/check-copies.sh" "$plain" "$plain/build/buildroot-copies" \
    "$plain/tests/provisioning/fixture.json" -DCMAKE_CXX_COMPILER=c++ >>"$work/buildroot.log" 2>&1; then
  pass "the Buildroot tests from [$plain] ($((SECONDS - start)) s)"
else
  grep -E '^(FAIL|skipped)' "$work/buildroot.log"
  fail "the Buildroot tests from [$plain] (log: $work/buildroot.log)"
fi

# modes PACKAGE: the entries of a .deb or .tar.gz whose mode is not the
# standard one (directories and programs 0755, other files 0644).
modes() {
  local listing
  case "$1" in
    *.deb) listing=$(LC_ALL=C dpkg-deb -c "$1") ;;
    *) listing=$(LC_ALL=C tar -tvzf "$1") ;;
  esac
  awk '{ mode = $1; name = $NF
         if (mode ~ /^d/) { if (mode != "drwxr-xr-x") print name, mode }
         else if (mode != "-rw-r--r--" && mode != "-rwxr-xr-x") print name, mode }' <<<"$listing"
  # Programs are executable; nothing else is.
  awk '$1 ~ /^-/ { exec = ($1 ~ /x/); prog = ($NF ~ /(^|\/)bin\//)
         if (exec != prog) print $NF, $1 }' <<<"$listing"
}

# Cross packages: the library and tool alone, for the target, made in this
# locale and under this umask.
cross="$copy/build/mipsel-packages"
start=$SECONDS
if cmake -S "$copy" -B "$cross" --toolchain "$copy/cmake/toolchains/mipsel-linux-gnu.cmake" \
  -DCUSINFO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/mipsel-linux-gnu \
  "-DCPACK_PACKAGE_CONTACT=Integration Test <integrator@example.com>" >"$work/cross.log" 2>&1 &&
  cmake --build "$cross" >>"$work/cross.log" 2>&1 &&
  (cd "$cross" && cpack -G "TGZ;DEB") >>"$work/cross.log" 2>&1; then
  for package in libcusinfo cusinfo; do
    deb=$(find "$cross/packages" -name "${package}_*.deb")
    expect "$package (mipsel): Depends on libc6" "libc6" \
      "$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}' | grep -x libc6)"
  done
  pass "cross packages made ($((SECONDS - start)) s)"
else
  tail -n 30 "$work/cross.log"
  fail "cross packages (log: $work/cross.log)"
fi

packages=("$cross"/packages/*.deb "$cross"/packages/*.tar.gz
  "$copy"/build/host/tests/integrator/packages/build/packages/*.deb
  "$copy"/build/host/tests/integrator/packages/build/packages/*.tar.gz)
for package in "${packages[@]}"; do
  [[ -f "$package" ]] || { fail "no package [$package]"; continue; }
  expect "$(basename "$package"): standard modes" "" "$(modes "$package")"
done
finish
