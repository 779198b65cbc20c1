#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The version has one source, project()'s: scripts/version.sh reads it
# however project() is spelt, and every place that states it agrees.
#   check-version.sh SOURCE_DIR VERSION MANUAL_PAGE
# VERSION is CMake's PROJECT_VERSION; MANUAL_PAGE the built tools/cusinfo.1.
set -u
src=$1 version=$2 page=$3
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"

# scripts/version.sh on CMakeLists.txt texts: <case>|<text, \n for a line break>|<version, or "refused">
spellings=(
  "on one line|project(CusInfo VERSION 1.2.3 LANGUAGES CXX)|1.2.3"
  "over lines, with comments|cmake_minimum_required(VERSION 3.25)\n# project(CusInfo VERSION 9.9.9)\nproject(\n  CusInfo # the library\n  LANGUAGES CXX\n  VERSION 2.10.0)|2.10.0"
  "upper case, four parts|PROJECT(CusInfo VERSION 1.2.3.4)|1.2.3.4"
  "no VERSION|project(CusInfo LANGUAGES CXX)|refused"
  "another project's|project(CusInfoTools VERSION 1.0)|refused"
  "only in a comment|# project(CusInfo VERSION 1.0)|refused"
)
for row in "${spellings[@]}"; do
  IFS='|' read -r name text want <<<"$row"
  got=$(printf '%b\n' "$text" | bash "$src/scripts/version.sh" -) || got="refused${got:+ after printing $got}"
  expect "version.sh, $name" "$want" "$got"
done

# Every place that states the version: <place>|<command run in the source tree>
# (a new place is one more row).
places=(
  "scripts/version.sh (release.sh)|bash scripts/version.sh"
  "the Buildroot package's release|sed -n 's/^LIBCUSINFO_VERSION = //p' contrib/buildroot/package/libcusinfo/libcusinfo.mk"
  "CHANGELOG.md's newest entry|sed -n 's/^## \([0-9][0-9.]*\) - .*/\1/p' CHANGELOG.md | head -n 1"
  "the Yocto recipe's name|ls contrib/yocto/meta-cusinfo/recipes-support/libcusinfo | sed -n 's/^libcusinfo_\\(.*\\)\\.bb$/\\1/p'"
  "debian/changelog's newest entry|dpkg-parsechangelog -l debian/changelog -S Version"
  "the manual page|sed -n 's/^\.TH CUSINFO 1 \"[^\"]*\" \"libcusinfo \([^\"]*\)\".*/\1/p' \"\$1\""
)
for row in "${places[@]}"; do
  IFS='|' read -r place command <<<"$row"
  expect "the version in $place" "$version" "$(cd "$src" && bash -c "$command" bash "$page")"
done

# debian/changelog is what scripts/debian-changelog.sh makes of CHANGELOG.md
# (the whole history, continuation lines, the dates in UTC), whatever the
# builder's time zone (POSIX zones: no tzdata needed).
for zone in UTC0 EAST-14 WEST+11; do
  expect "debian/changelog as scripts/debian-changelog.sh writes it, TZ=$zone" same \
    "$(cd "$src" && TZ=$zone bash scripts/debian-changelog.sh |
      cmp -s - debian/changelog && echo same || echo different)"
done
finish
