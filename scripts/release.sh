#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Makes the release tarball of a commit: libcusinfo-<version>.tar.gz, the
# committed files alone (no build tree, so no key), named after the version
# in the commit's project() (scripts/version.sh), and prints the line for
# Buildroot's libcusinfo.hash and the one for the Yocto recipe
# (CUSINFO_RELEASE_SHA256). Refuses a commit that does not exist or has no
# version, and HEAD while tracked files have uncommitted changes (the
# tarball would not hold them).
#   scripts/release.sh [COMMIT [OUTPUT_DIR]]   (default: HEAD, the current folder)
set -euo pipefail
# CDPATH would send the relative cd below elsewhere.
unset CDPATH
here=$(dirname "$0")
commit=${1:-HEAD}
out=${2:-.}
refuse() { echo "release.sh: $*" >&2; exit 1; }
# The checkout this script lies in, not a repository around a copy of it.
tree=$(cd "$here/.." && pwd -P)
top=$(git -C "$tree" rev-parse --show-toplevel 2>/dev/null) || top=""
if [[ -z "$top" || "$(cd "$top" && pwd -P)" != "$tree" ]]; then
  refuse "$tree is no git checkout (a release is made from a commit of one)"
fi
git -C "$top" rev-parse --quiet --verify "$commit^{commit}" >/dev/null || refuse "no commit $commit"
if [[ "$(git -C "$top" rev-parse "$commit^{commit}")" == "$(git -C "$top" rev-parse HEAD)" &&
  -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]]; then
  refuse "$commit is the checkout's HEAD, which has uncommitted changes; commit or stash them first"
fi
version=$(git -C "$top" show "$commit:CMakeLists.txt" 2>/dev/null | bash "$here/version.sh" -) ||
  refuse "no project() version in $commit:CMakeLists.txt"
name="libcusinfo-$version"
mkdir -p "$out"
git -C "$top" archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$out/$name.tar.gz"
echo "$out/$name.tar.gz"
sha256=$(sha256sum "$out/$name.tar.gz" | cut -d' ' -f1)
echo "sha256  $sha256  $name.tar.gz"
echo "CUSINFO_RELEASE_SHA256 = \"$sha256\""
