#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The host suite once more as other builders' machines run it. From a copy
# of the checkout under a path with blanks, parentheses, "c++" and a run of
# hex digits, with umask 077, a French locale (made with localedef into the
# build tree), a build type and DESTDIR in the environment, and git settings
# that break any commit of the tests' own (signing, no identity, a refusing
# hook); the MIPS cases a machine can reach from there; the Buildroot tests and the Yocto parse, which cannot take blanks,
# from a path with "c++" and hex digits; scripts/build.sh there with DESTDIR
# set. Then archives made there have the standard modes. From a release tarball (no git)
# under a non-ASCII path reached through a symbolic link, both with an
# apostrophe, with the compiler
# the environment names (CC=clang CXX=clang++): scripts/test.sh host,
# valgrind included, the tests that need git skipped with the reason. A clone with
# core.autocrlf=true keeps LF. And the setups that stop at once with one
# line saying what to do: sh, no HOME, a read-only HOME, GIT_DIR and
# GIT_WORK_TREE naming another repository, another user's checkout (as
# root). The host suites, the MIPS cases that a machine can reach and
# scripts/build.sh run with CDPATH and BASH_ENV set as a builder's shell may
# have them; the MIPS cases with the host's CFLAGS and CXXFLAGS too.
#   tests/builder-setups/run.sh [WORK]   (default: build/builder-setups; scripts/test.sh builder-setups)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$src/build/builder-setups}
# shellcheck source=../support/expect.sh
. "$src/tests/support/expect.sh"
# shellcheck source=../support/checkout.sh
. "$src/tests/support/checkout.sh"
# Its copies are made with git.
exit_unless_checkout "$src"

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

# Git settings under which a commit of the tests' own would fail: signing
# with a program that refuses, no identity, a hook that refuses.
mkdir -p "$work/git-hooks"
printf '#!/bin/sh\necho "refused by the builder'"'"'s hook" >&2\nexit 1\n' >"$work/git-hooks/pre-commit"
chmod +x "$work/git-hooks/pre-commit"
printf '[user]\n\tuseConfigOnly = true\n[commit]\n\tgpgsign = true\n[tag]\n\tgpgsign = true\n[gpg]\n\tprogram = false\n[core]\n\thooksPath = %s\n' \
  "$work/git-hooks" >"$work/gitconfig"
# The builder's shell settings: CDPATH without "." and with a scripts/
# folder on it (a relative cd would go there), and a BASH_ENV file that
# every bash started runs, which prints text and sets -e.
mkdir -p "$work/cdpath/scripts"
printf 'echo "text from the builder'"'"'s BASH_ENV"\nset -e\n' >"$work/bash-env"
shell_settings=(CDPATH="$work/cdpath" BASH_ENV="$work/bash-env")
# The caller's search paths, as the README's host program leaves them in
# its shell, point at another install of the library (of a checkout moved
# since): no test may take it.
decoy="$work/moved/libcusinfo/build/default/prefix"
mkdir -p "$decoy/lib/pkgconfig" "$decoy/lib/cmake/CusInfo"
printf '%s\n' "Name: cusinfo" "Description: another install" "Version: 1.0.0" \
  "Cflags: -I$decoy/include" "Libs: -L$decoy/lib -lcusinfo" >"$decoy/lib/pkgconfig/cusinfo.pc"
echo 'message(FATAL_ERROR "the caller'"'"'s CusInfo package was taken")' >"$decoy/lib/cmake/CusInfo/CusInfoConfig.cmake"
search_paths=(PKG_CONFIG_PATH="$decoy/lib/pkgconfig" PKG_CONFIG_LIBDIR="$decoy/lib/pkgconfig"
  PKG_CONFIG_SYSROOT_DIR="$work/moved" CMAKE_PREFIX_PATH="$decoy" CusInfo_DIR="$decoy/lib/cmake/CusInfo"
  CusInfo_ROOT="$decoy" CPATH="$decoy/include" LIBRARY_PATH="$decoy/lib" LD_LIBRARY_PATH="$decoy/lib")
start=$SECONDS
cd "$copy"
# The host suite but its valgrind runs, which neither path, umask nor
# locale reach (the same programs run natively here).
if { env "${shell_settings[@]}" cmake --preset host && cmake --build --preset host &&
  env "${shell_settings[@]}" "${search_paths[@]}" GIT_CONFIG_GLOBAL="$work/gitconfig" CMAKE_BUILD_TYPE=Debug \
    DESTDIR="$work/no-destdir" \
    ctest --preset host -LE memcheck; } >"$work/host.log" 2>&1; then
  pass "the host suite from [$copy] ($((SECONDS - start)) s)"
else
  tail -n 60 "$work/host.log"
  fail "the host suite from [$copy] (log: $work/host.log)"
fi
expect "nothing installed under the environment's DESTDIR" "" "$(ls -A "$work/no-destdir" 2>/dev/null)"

# The MIPS suite's cases a builder's machine can reach, from the same path,
# with the host's compiler flags in the environment (which no cross build
# of the suite's may take): the cross build, the behaviour programs under
# the emulator, the pinned lines without prefix maps, the strict emulator
# and a nested build at another build type, the distributors' flags, and an
# integrator's staging.
start=$SECONDS
mipsel_cases='^(record_test|pinned_test|pinned_without_prefix_maps|strict_qemu|buffers_strict_alignment_MinSizeRel|footprint_distributor_flags|integrator_stage)$'
if { env "${shell_settings[@]}" CFLAGS=-march=native CXXFLAGS=-march=native cmake --preset mipsel &&
  cmake --build --preset mipsel --target record_test contract_test pinned_test unaligned_store &&
  env "${shell_settings[@]}" CFLAGS=-march=native CXXFLAGS=-march=native ctest --preset mipsel -R "$mipsel_cases"; } \
  >"$work/mipsel.log" 2>&1; then
  pass "mipsel cases from [$copy] with CXXFLAGS=-march=native ($((SECONDS - start)) s)"
else
  tail -n 40 "$work/mipsel.log"
  fail "mipsel cases from [$copy] with CXXFLAGS=-march=native (log: $work/mipsel.log)"
fi

# Buildroot and bitbake cannot take that path (their tests say so, and are
# skipped there):
# they run here from a copy whose path holds "c++" and the hex digits alone.
plain="$work/c++/deadbeef0123/libcusinfo"
rm -rf "$work/c++"
checkout_copy "$src" "$plain" >/dev/null
chmod -R go= "$plain"
start=$SECONDS
if bash "$plain/tests/buildroot/check-buildroot.sh" "$plain" "$plain/build/buildroot-tree" >"$work/buildroot.log" 2>&1; then
  pass "the Buildroot tree's test from [$plain] ($((SECONDS - start)) s)"
else
  grep -E '^(FAIL|skipped)' "$work/buildroot.log"
  fail "the Buildroot tree's test from [$plain] (log: $work/buildroot.log)"
fi

# modes ARCHIVE: the entries of a .tar.gz whose mode is not the standard
# one (directories and programs 0755, other files 0644).
modes() {
  local listing
  listing=$(LC_ALL=C tar -tvzf "$1")
  awk '{ mode = $1; name = $NF
         if (mode ~ /^d/) { if (mode != "drwxr-xr-x") print name, mode }
         else if (mode != "-rw-r--r--" && mode != "-rwxr-xr-x") print name, mode }' <<<"$listing"
  # Programs are executable; nothing else is.
  awk '$1 ~ /^-/ { exec = ($1 ~ /x/); prog = ($NF ~ /(^|\/)bin\//)
         if (exec != prog) print $NF, $1 }' <<<"$listing"
}

# Cross archives: the library and tool alone, for the target, made in this
# locale and under this umask (the Debian packages' modes are dh_fixperms'
# and dpkg's, held by debian_packages under umask 077).
cross="$copy/build/mipsel-packages"
start=$SECONDS
# The builder's host flags are not the target's: none taken.
if env -u CFLAGS -u CXXFLAGS -u LDFLAGS cmake -S "$copy" -B "$cross" --toolchain "$copy/cmake/toolchains/mipsel-linux-gnu.cmake" \
  -DCUSINFO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/mipsel-linux-gnu \
  >"$work/cross.log" 2>&1 &&
  cmake --build "$cross" >>"$work/cross.log" 2>&1 &&
  (cd "$cross" && cpack) >>"$work/cross.log" 2>&1; then
  pass "cross archives made ($((SECONDS - start)) s)"
else
  tail -n 30 "$work/cross.log"
  fail "cross archives (log: $work/cross.log)"
fi

packages=("$cross"/packages/*.tar.gz "$copy"/build/host/tests/integrator/packages/build/packages/*.tar.gz)
for package in "${packages[@]}"; do
  [[ -f "$package" ]] || { fail "no package [$package]"; continue; }
  expect "$(basename "$package"): standard modes" "" "$(modes "$package")"
done
# scripts/build.sh installs where it says, whatever DESTDIR says, and run by
# a relative path takes no turn through CDPATH.
rm -rf "$work/destdir"
if (cd "$copy" && env "${shell_settings[@]}" DESTDIR="$work/destdir" bash scripts/build.sh) >"$work/build-sh.log" 2>&1; then
  expect "scripts/build.sh with DESTDIR set: the library where it says, nothing under DESTDIR" "yes " \
    "$([[ -f "$copy/build/default/prefix/lib/libcusinfo.so" ]] && echo yes) $(ls -A "$work/destdir" 2>/dev/null)"
else
  fail "scripts/build.sh with DESTDIR set: $(tail -n 5 "$work/build-sh.log")"
fi

# A release tarball's tree (the committed files, no .git) under a non-ASCII
# path, reached through a symbolic link, both holding an apostrophe (as
# "Bob's builds" does), built by the compiler the environment names: the
# whole host suite, valgrind included, as scripts/test.sh runs it (its lint
# of the scripts first), with the builder's shell settings.
real="$work/Bob's réel ü/libcusinfo"
link="$work/Bob's link"
rm -rf "$work/Bob's réel ü" "$link"
mkdir -p "$real"
git -C "$copy" archive HEAD | tar -x -C "$real"
ln -s "$real" "$link"
start=$SECONDS
cd "$link"
# As a tarball unpacked anywhere: git finds no checkout above it either.
export GIT_CEILING_DIRECTORIES=$work
if env "${shell_settings[@]}" CC=clang CXX=clang++ bash scripts/test.sh host >"$work/tarball.log" 2>&1; then
  pass "the host suite from a tarball's tree at [$real] through [$link], CC=clang CXX=clang++ ($((SECONDS - start)) s)"
else
  tail -n 40 "$work/tarball.log"
  fail "the host suite from a tarball's tree through [$link] (log: $work/tarball.log)"
fi
expect "the tarball's build took the environment's compiler" "clang++" \
  "$(sed -n 's|^CMAKE_CXX_COMPILER:[A-Z]*=.*/||p' "$link/build/host/CMakeCache.txt")"
# Each test skipped says why (the tests that need git, and those whose
# tools cannot take this path), run again alone to show it.
mapfile -t skipped < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$work/tarball.log")
needs_git=0
for name in "${skipped[@]}"; do
  why=$(ctest --test-dir build/host -R "^$name\$" -V 2>&1 | sed -n 's/^[0-9]*: \(SKIP\|skipped\): //p' | head -n 1)
  expect "$name: skipped, saying why" yes "$([[ -n "$why" ]] && echo yes)"
  [[ "$why" != *" is no git checkout "* ]] || needs_git=$((needs_git + 1))
done
expect "some tests skipped as they need git" yes "$([[ "$needs_git" -gt 0 ]] && echo yes)"
cd "$work"
unset GIT_CEILING_DIRECTORIES

# A clone made with core.autocrlf=true: LF in every file all the same.
rm -rf "$work/crlf"
if git -c core.autocrlf=true clone -q "$copy" "$work/crlf"; then
  absent "a clone with core.autocrlf=true: no CR in any file" -rlI $'\r' --exclude-dir=.git "$work/crlf"
else
  fail "no clone with core.autocrlf=true"
fi

# stops NAME LINE COMMAND...: COMMAND, run in the copy, stops at once (no
# suite begins) with LINE, a line that says what to do.
stops() {
  local name=$1 line=$2 output status=0
  shift 2
  output=$(cd "$copy" && timeout 60 "$@" 2>&1) || status=$?
  if [[ "$status" -ne 0 && "$output" != *"=== "* ]]; then
    expect "$name: stops with what to do" "$line" "$(grep -oF "$line" <<<"$output" | head -n 1)"
  else
    fail "$name: status $status, output [$(tail -n 3 <<<"$output")]"
  fi
}
stops "sh scripts/test.sh" "scripts/test.sh: run it with bash: scripts/test.sh or bash scripts/test.sh" \
  sh scripts/test.sh host
stops "no HOME" "cusinfo_cache: set HOME (or XDG_CACHE_HOME, or CUSINFO_CACHE): the tests keep their caches there" \
  env -u HOME -u XDG_CACHE_HOME -u CUSINFO_CACHE bash scripts/test.sh host
# A home that is not the builder's to write: read-only to root too (a
# read-only mount of its own, in a mount namespace), or by its mode.
home="$work/read-only home"
mkdir -p "$home" && chmod 0555 "$home"
read_only=(env)
# shellcheck disable=SC2016 # $1 and $@ are the inner shell's
[[ "$(id -u)" -ne 0 ]] ||
  read_only=(unshare --mount --propagation private bash -c 'mount --bind -o ro "$1" "$1" && shift && exec "$@"' bash "$home" env)
stops "a read-only HOME" "cannot be written: set CUSINFO_CACHE (or XDG_CACHE_HOME) to a folder you can write" \
  "${read_only[@]}" -u XDG_CACHE_HOME -u CUSINFO_CACHE HOME="$home" bash scripts/test.sh host
# GIT_DIR and GIT_WORK_TREE naming another repository.
rm -rf "$work/other-repo" && scratch_git init -q "$work/other-repo"
stops "GIT_DIR and GIT_WORK_TREE set to another repository" "(GIT_DIR GIT_WORK_TREE set in the environment): unset GIT_DIR GIT_WORK_TREE, then run this again" \
  env GIT_DIR="$work/other-repo/.git" GIT_WORK_TREE="$work/other-repo" bash scripts/test.sh host
if [[ "$(id -u)" -eq 0 ]]; then
  # Git's own safe.directory list must not hold the copy: the builder's is left out.
  other="$work/other/libcusinfo"
  rm -rf "$work/other"
  checkout_copy "$src" "$other" >/dev/null
  chown -R nobody "$work/other"
  copy=$other stops "another user's checkout, as root" \
    "give the checkout to this user or mark it safe: git config --global --add safe.directory $other" \
    env GIT_CONFIG_GLOBAL=/dev/null bash scripts/test.sh host
  rm -rf "$work/other"
else
  echo "skipped: another user's checkout (needs root)"
fi
finish
