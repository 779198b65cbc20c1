# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Run by debian/rules clean, which dpkg-buildpackage runs before dpkg-source
# packs the tree. The source package ("3.0 (native)") holds every file here
# but those dpkg-source's patterns leave out (its own and
# debian/source/options': what a build tree holds, debhelper's staging), and
# a product's key may lie in any file beside what git tracks: a product file
# of any name, a build tree's other files, a second checkout. So in a git
# checkout every file the source package would take must be one that git
# tracks; a tree without .git (a release tarball, an unpacked source
# package) cannot be told apart, and the build log says so.
set -eu
top=$(pwd -P)
if [ ! -e .git ]; then
  echo "libcusinfo: $top is no git checkout, so what the source package takes is not checked against git's" \
    "files: keep product files and product build trees out of it"
  exit 0
fi
refuse() {
  echo "libcusinfo: $*" >&2
  exit 1
}
command -v git >/dev/null || refuse "$top is a git checkout, and git is not installed to read it: install git"
if ! toplevel=$(LC_ALL=C git rev-parse --show-toplevel 2>&1) || [ "$(cd "$toplevel" && pwd -P)" != "$top" ]; then
  refuse "git cannot read the checkout $top: $toplevel"
fi
name=$(basename "$top")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-source's patterns, as it passes them to tar (--exclude, unanchored):
# its defaults, the ones it always adds, and this package's.
perl -MDpkg::Source::Package -e 'print "--exclude=$_\n" for Dpkg::Source::Package::get_default_tar_ignore_pattern()' \
  >"$work/patterns" || refuse "dpkg's Perl modules give no default patterns: is dpkg-dev installed?"
printf -- '--exclude=%s\n' debian/source/local-options debian/source/local-patch-header debian/files \
  debian/files.new >>"$work/patterns"
LC_ALL=C sed -n 's/^tar-ignore *= *\(.*[^ ]\) *$/--exclude=\1/p' debian/source/options >"$work/ours"
cat "$work/ours" >>"$work/patterns"
# What tar would pack (to /dev/null, which it only lists), as files below the
# top: with every pattern, and with dpkg's alone.
packed() {
  set --
  while IFS= read -r pattern; do set -- "$@" "$pattern"; done
  (cd .. && tar -cf /dev/null --verbose --quoting-style=literal "$@" "$name") >"$work/list" 2>"$work/tar.log" ||
    refuse "tar cannot list what the source package would take: $(head -c 300 "$work/tar.log")"
  LC_ALL=C sed -n 's|^[^/]*/||; /[^/]$/p' "$work/list" | LC_ALL=C sort
}
packed <"$work/patterns" >"$work/packed"
grep -v -F -x -f "$work/ours" "$work/patterns" >"$work/dpkg-patterns"
packed <"$work/dpkg-patterns" >"$work/packed-by-dpkg"
# Against git's files (the index: new files added count as the source's).
git ls-files -z --cached | tr '\0' '\n' | LC_ALL=C sort >"$work/tracked"
# A pattern of ours that caught a tracked file would leave the source
# incomplete.
LC_ALL=C comm -12 "$work/packed-by-dpkg" "$work/tracked" | LC_ALL=C comm -23 - "$work/packed" >"$work/left-out"
if [ -s "$work/left-out" ]; then
  refuse "debian/source/options leaves tracked files out of the source package:" \
    "$(head -n 5 "$work/left-out" | LC_ALL=C sed 's/.*/"&"/' | paste -sd ' '): narrow its patterns"
fi
LC_ALL=C comm -23 "$work/packed" "$work/tracked" >"$work/untracked"
count=$(wc -l <"$work/untracked")
if [ "$count" -gt 0 ]; then
  refuse "the source package would take $count files that git does not track, where a product's key may lie:" \
    "$(head -n 5 "$work/untracked" | LC_ALL=C sed 's/.*/"&"/' | paste -sd ' ')$([ "$count" -le 5 ] || echo " and $((count - 5)) more")." \
    "Keep product files and product build trees out of the checkout (docs/provisioning.md), add to git what" \
    "belongs to the source, and build again"
fi
