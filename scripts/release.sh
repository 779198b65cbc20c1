#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Makes the release tarball of a commit: libcusinfo-<version>.tar.gz, the
# committed files alone (no build tree, so no key), named after the version
# in project(), and prints the line for Buildroot's libcusinfo.hash and the
# one for the Yocto recipe (CUSINFO_RELEASE_SHA256).
#   scripts/release.sh [COMMIT [OUTPUT_DIR]]   (default: HEAD, the current folder)
set -euo pipefail
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=${1:-HEAD}
out=${2:-.}
version=$(git -C "$top" show "$commit:CMakeLists.txt" | sed -n 's/^project(CusInfo VERSION \([0-9.]*\).*/\1/p')
[[ -n "$version" ]] || { echo "release.sh: no project() version in $commit:CMakeLists.txt" >&2; exit 1; }
name="libcusinfo-$version"
mkdir -p "$out"
git -C "$top" archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$out/$name.tar.gz"
echo "$out/$name.tar.gz"
sha256=$(sha256sum "$out/$name.tar.gz" | cut -d' ' -f1)
echo "sha256  $sha256  $name.tar.gz"
echo "CUSINFO_RELEASE_SHA256 = \"$sha256\""
