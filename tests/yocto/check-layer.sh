#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The Yocto layer in contrib/yocto/meta-cusinfo against the project it
# builds and what a release gives it: the recipe's version is project()'s,
# its licence checksum is LICENSE's, every CMake option it passes exists,
# the release tarball is the one its SRC_URI names, unpacks where bitbake
# looks for the source and has the sha256 line release.sh prints; the layer
# names no web address. No bitbake is run here.
#   check-layer.sh SOURCE_DIR WORK_DIR
set -u
src=$1 layer="$1/contrib/yocto/meta-cusinfo" work=$2
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=recipe.sh
. "$(dirname "${BASH_SOURCE[0]}")/recipe.sh"
# shellcheck source=../support/checkout.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checkout.sh"
export LC_ALL=C
recipe=$(recipe_file "$layer") || { fail "the recipe is there"; finish; }

version=$(bash "$src/scripts/version.sh" "$src/CMakeLists.txt")
pv=$(basename "$recipe" .bb) && pv=${pv#libcusinfo_}
expect "the recipe's version (its file name) is project()'s" "$version" "$pv"

# LIC_FILES_CHKSUM: file://LICENSE;md5=<md5 of LICENSE>, as bitbake checks it.
expect "LICENSE is MIT" "MIT" "$(recipe_var "$recipe" LICENSE)"
expect "LIC_FILES_CHKSUM holds LICENSE's md5" "file://LICENSE;md5=$(md5sum <"$src/LICENSE" | cut -d' ' -f1)" \
  "$(recipe_var "$recipe" LIC_FILES_CHKSUM)"

# Every -D option the recipe passes is a cache entry the project defines;
# the project's tests are not built.
oecmake=$(recipe_var "$recipe" EXTRA_OECMAKE)
options=$(grep -oE '\-DCUSINFO_[A-Z_]+=' <<<"$oecmake" | sed 's/^-D//; s/=$//' | sort -u)
defined=$(grep -rhoE '(option|set)\((CUSINFO_[A-Z_]+)' "$src/CMakeLists.txt" "$src/cmake" | sed 's/.*(//' | sort -u)
expect "the recipe's CMake options exist" "" "$(comm -23 <(echo "$options") <(echo "$defined") | xargs)"
expect "the project's tests are not built" 1 "$(grep -c -- '-DCUSINFO_BUILD_TESTS=OFF' <<<"$oecmake")"

# The release tarball (a real bitbake takes it from SRC_URI: check-real.sh): its top folder
# is the recipe's default S (${BP}), its LICENSE is the one checked above,
# and the CUSINFO_RELEASE_SHA256 line it prints is the file's sha256.
# release.sh makes it with git: not from a tree that is no checkout.
rm -rf "$work" && mkdir -p "$work"
out=""
if [[ "$(checkout_kind "$src")" != checkout ]]; then
  echo "note: no release tarball made: $src is no git checkout"
elif capture out "release.sh makes a tarball" bash "$src/scripts/release.sh" HEAD "$work"; then
  tarball=$(head -n 1 <<<"$out")
  expect "the tarball unpacks into \${BP}" "libcusinfo-$pv/" "$(tar -tzf "$tarball" | sort | head -n 1)"
  expect "the tarball's LICENSE has the recipe's md5" "$(md5sum <"$src/LICENSE")" \
    "$(tar -xzOf "$tarball" "libcusinfo-$pv/LICENSE" | md5sum)"
  expect "release.sh prints the sha256 for the recipe" \
    "CUSINFO_RELEASE_SHA256 = \"$(sha256sum "$tarball" | cut -d' ' -f1)\"" \
    "$(grep '^CUSINFO_RELEASE_SHA256 = ' <<<"$out")"
  expect "the recipe takes the tarball's sha256 from that variable" "\${CUSINFO_RELEASE_SHA256}" \
    "$(recipe_var "$recipe" 'SRC_URI[sha256sum]')"
fi

# The source comes from the integrator's settings, never from a web address
# written into the layer.
absent "no web address in the layer" -rniE '(https?|ftp)://' "$layer"
finish
