#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The copies Buildroot makes of the package's source, reproduced on a
# checkout named by LIBCUSINFO_OVERRIDE_SRCDIR (local.mk) that holds build
# trees where the README's commands put them (build/<preset>) and one of
# another name: the build copy (rsync -au --chmod=u=rwX,go=rX, the
# package's exclusions and the VCS ones), and legal-info's copy of an
# overridden tree (VCS exclusions only) unless the package saves none, and a
# release tarball (scripts/release.sh), which legal-info saves as it is.
# None may hold the key: every copied file is readable by all.
#   check-copies.sh SOURCE_DIR WORK_DIR PROVISIONING_FILE [CMAKE_ARGS...]
# The product takes the provisioning file's values with a key of its own,
# which no tracked file holds.
set -u
src=$1 work=$2 fixture=$3
shift 3
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/key.sh"
# shellcheck source=../support/checkout.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checkout.sh"
# shellcheck source=package-vars.sh
. "$(dirname "${BASH_SOURCE[0]}")/package-vars.sh"
exit_unless_buildroot_paths "$src" "$work"
exit_unless_checkout "$src"
key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
rm -rf "$work" && mkdir -p "$work/checkout"
KEY_WORK=$work
product="$work/product.json"
sed "s/\"hash_key\" *: *\"[^\"]*\"/\"hash_key\": \"$key\"/" "$fixture" >"$product"
expect "the product's key" "$key" "$(key_of "$product")"
# Buildroot's RSYNC_VCS_EXCLUSIONS.
vcs=(--exclude .svn --exclude .git --exclude .hg --exclude .bzr --exclude CVS)

# A checkout of the source tree as it stands, with two build trees in it.
checkout="$work/checkout"
checkout_copy "$src" "$checkout" || { fail "a copy of the checkout"; finish; }
for tree in build/host my-build; do
  if ! { cmake -S "$checkout" -B "$checkout/$tree" -DCUSINFO_BUILD_TESTS=OFF "-DCUSINFO_PROVISIONING=$product" "$@" &&
    cmake --build "$checkout/$tree" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    fail "building $tree in the checkout"
    finish
  fi
done
expect "the checkout's build trees hold the key" 2 \
  "$(key_holders "$checkout" "$key" | grep -cE '/(build/host|my-build)/libcusinfo\.so$')"
# Product files no .gitignore names: one left untracked, one ignored through
# .git/info/exclude alone; a tracked file edited, and one deleted, neither
# committed.
cp "$product" "$checkout/provisioning/product-untracked.json"
cp "$product" "$checkout/provisioning/product-excluded.json"
echo /provisioning/product-excluded.json >>"$checkout/.git/info/exclude"
echo "edited, not committed" >>"$checkout/README.md"
rm "$checkout/CHANGELOG.md"
expect "the checkout's untracked and excluded files" \
  "provisioning/product-excluded.json provisioning/product-untracked.json" \
  "$(git -C "$checkout" status --porcelain=v1 --untracked-files=all --ignored | grep -E '^(\?\?|!!) provisioning/' |
    cut -c4- | sort | xargs)"

# vars NAME [SETTING...]: the package's variable with the checkout as its
# override.
vars() {
  local name=$1
  shift
  package_vars "$src/contrib/buildroot" "$work" "$name" "LIBCUSINFO_OVERRIDE_SRCDIR=$checkout" "$@" | sed "s/^$name=//"
}

# The build copy, as the rsync step runs it (its line goes through the
# shell), from another directory than the checkout's.
exclusions=$(vars LIBCUSINFO_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS)
copy_status=0
(cd / && eval "rsync -au --chmod=u=rwX,go=rX $exclusions ${vcs[*]} \"$checkout/\" \"$work/build-copy\"") || copy_status=$?
expect "the build copy is made, a tracked file deleted in the working tree" 0 "$copy_status"
expect "the build copy holds the source" yes "$([[ -f "$work/build-copy/src/CusInfo.cpp" ]] && echo yes || echo no)"
expect "the build copy is readable by all" 644 "$(stat -c %a "$work/build-copy/src/CusInfo.cpp")"
expect "the build copy holds no key" "" "$(key_holders "$work/build-copy" "$key" | xargs)"
expect "the build copy: the files git tracks alone, as the working tree has them" \
  "$(git -C "$checkout" ls-files | grep -vxF CHANGELOG.md | sort)" \
  "$(cd "$work/build-copy" && find . -type f | sed 's|^\./||' | sort)"
expect "the build copy: a tracked file as it stands in the working tree" yes \
  "$(cmp -s "$checkout/README.md" "$work/build-copy/README.md" && echo yes || echo no)"
# The checkout clean again, for the release tarball.
# legal-info's copy of an overridden tree, when the package lets it make
# one (with a release site set too, as a product's configuration has it).
for site in "" file:///srv/releases; do
  if [[ "$(vars LIBCUSINFO_REDISTRIBUTE "BR2_PACKAGE_LIBCUSINFO_SITE=$site")" == NO ]]; then
    pass "legal-info saves no source of an overridden tree (release site: ${site:-none})"
  else
    rm -rf "$work/legal-info-copy"
    rsync -au --chmod=u=rwX,go=rX "${vcs[@]}" "$checkout/" "$work/legal-info-copy"
    expect "legal-info's copy holds no key (release site: ${site:-none})" "" \
      "$(key_holders "$work/legal-info-copy" "$key" | xargs)"
  fi
done
rm "$checkout/provisioning/product-untracked.json" "$checkout/provisioning/product-excluded.json"
git -C "$checkout" checkout -q -- README.md CHANGELOG.md

# The release tarball, made in the same checkout: what legal-info saves.
mapfile -t release < <(bash "$checkout/scripts/release.sh" HEAD "$work/release")
version=$(bash "$src/scripts/version.sh" "$src/CMakeLists.txt")
expect "the release tarball's name" "$work/release/libcusinfo-$version.tar.gz" "${release[0]:-}"
expect "its line for libcusinfo.hash" \
  "sha256  $(sha256sum "${release[0]}" | cut -d' ' -f1)  libcusinfo-$version.tar.gz" "${release[1]:-}"
mkdir -p "$work/unpacked" && tar -xzf "${release[0]}" -C "$work/unpacked"
expect "the tarball: the committed files alone" "$(git -C "$checkout" ls-files | sort)" \
  "$(cd "$work/unpacked/libcusinfo-$version" && find . -type f | sed 's|^\./||' | sort)"
expect "the tarball holds no key" "" "$(key_holders "$work/unpacked" "$key" | xargs)"
finish
