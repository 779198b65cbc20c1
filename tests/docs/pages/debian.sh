#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The page driver of docs/debian.md: every block as its reader runs it, as
# root on a machine of this machine's release (a fresh root,
# tests/fresh/root.sh), from a clone of the checkout's HEAD where the page
# clones from (/path/to/libcusinfo) and a product file where it keeps one
# (/secure/path/product-x.json). The page's debootstrap takes the machine's
# archive (tests/support/apt.sh), and what it makes is kept, with the
# packages apt downloads, in the tests' cache (docs-debian/), for the next
# run. The committed tree is what is tested. Needs root (exit 77 otherwise).
#   debian.sh WORK_DIR    makes the root and runs itself there
#   debian.sh --inside    in the root
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../../.." && pwd)

if [[ "${1:-}" != --inside ]]; then
  work=${1:?usage: debian.sh WORK_DIR}
  # shellcheck source=../../fresh/root.sh
  . "$top/tests/fresh/root.sh"
  # shellcheck source=../../support/checkout.sh
  . "$top/tests/support/checkout.sh"
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "SKIP: the Debian page runs as root in a fresh root"
    exit 77
  fi
  exit_unless_checkout "$top"
  release=$(machine_release) && cache=$(cusinfo_cache docs-debian) || exit 1
  root="$work/root"
  rm -rf --one-file-system "$work" && mkdir -p "$work" "$cache/$release" && chmod 0700 "$work" || exit 1
  fresh_root "$root" "$release" || exit 1
  # The reader's clone and product file; apt answers yes and leaves out
  # recommended packages, as the page's own lines do.
  scratch_git clone -q "$top" "$root/path/to/libcusinfo" || exit 1
  mkdir -p "$root/secure/path" && chmod 0700 "$root/secure" || exit 1
  key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  sed "s/\"hash_key\" *: *\"[^\"]*\"/\"hash_key\": \"$key\"/" "$top/tests/provisioning/fixture.json" \
    >"$root/secure/path/product-x.json"
  printf 'APT::Get::Assume-Yes "true";\nAPT::Install-Recommends "false";\n' >"$root/etc/apt/apt.conf.d/90tests"
  cp -n "$cache/$release/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null
  start=$SECONDS
  # A machine's package lists, as an installed one has them.
  in_fresh_root "$root" apt-get update -qq || exit 1
  in_fresh_root "$root" --bind "$cache" /var/cache/cusinfo \
    env "CUSINFO_DOCS_KEY=$key" "CUSINFO_DOCS_RELEASE=$release" bash /path/to/libcusinfo/tests/docs/pages/debian.sh --inside
  status=$?
  # The root's downloads, for the next run.
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache/$release" {} +
  echo "docs/debian.md on $release: $((SECONDS - start)) s"
  rm -rf --one-file-system "$root"
  exit "$status"
fi

# In the root: the page, as its reader runs it.
# shellcheck source=../lib.sh
. "$top/tests/docs/lib.sh"
# shellcheck source=../../support/key-scan.sh
. "$top/tests/support/key-scan.sh"
# shellcheck source=../../support/apt.sh
. "$top/tests/support/apt.sh"
KEY_WORK=$(mktemp -d /root/scan.XXXXXX)
key=$CUSINFO_DOCS_KEY cache=/var/cache/cusinfo version=$(bash "$top/scripts/version.sh" "$top/CMakeLists.txt")
arch=$(dpkg --print-architecture)
names="cusinfo cusinfo-dbgsym libcusinfo libcusinfo-dbgsym libcusinfo-dev"
# debs DIR ARCH: the binary packages for ARCH in DIR, by name.
debs() { find "$1" -maxdepth 1 -name "*_${version}_$2.deb" -printf '%f\n' | sed 's/_.*//' | LC_ALL=C sort | xargs; }

# The page's debootstrap on the machine's archive (which serves Debian 12's
# suite on Debian 13 too); what it makes is kept as a tarball, keyed by its
# arguments and debootstrap's version, and unpacked on the next run.
read -r uri keyring <<<"$(machine_archive)"
debootstrap() {
  local target=${*: -1} tarball
  tarball="$cache/debootstrap-$(printf '%s\n' "${@:1:$#-1}" "$uri" "$(LC_ALL=C command debootstrap --version)" |
    sha256sum | cut -c1-16).tar.gz"
  if [[ -f "$tarball" ]]; then
    mkdir -p "$target" && tar --numeric-owner -C "$target" -xpzf "$tarball"
    return
  fi
  command debootstrap ${keyring:+"--keyring=$keyring"} "$@" "$uri" >/var/log/debootstrap.log 2>&1 ||
    { tail -n 20 /var/log/debootstrap.log; return 1; }
  rm -f "$target/var/cache/apt/archives/"*.deb
  tar --numeric-owner -C "$target" -czf "$tarball.new" . && mv "$tarball.new" "$tarball"
}

page_open docs/debian.md

# The product's packages beside the clone; the source package without the key.
run_block
[[ "$PWD" == /root/cusinfo/libcusinfo && "$(stat -c %a /root/cusinfo)" == 700 ]] ||
  fail "the block leaves the reader in the owner-only folder's clone"
[[ "$(debs /root/cusinfo "$arch")" == "$names" ]] || fail "the $arch packages: [$(debs /root/cusinfo "$arch")]"
[[ "$(key_scan "/root/cusinfo/libcusinfo_${version}_$arch.deb" "$key")" == \
  "/root/cusinfo/libcusinfo_${version}_$arch.deb: usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libcusinfo.so" ]] ||
  fail "the $arch library holds the product's key"
[[ -z "$(key_scan /root/cusinfo/libcusinfo_"$version".dsc "$key")" ]] || fail "the source package holds no key"

# The Debian 12 root, with the packages of an earlier run.
run_block
grep -qx VERSION_CODENAME=bookworm /root/cusinfo/bookworm/etc/os-release || fail "a Debian 12 root"
[[ -d /root/cusinfo/bookworm/srv/private/libcusinfo/.git ]] || fail "the clone in the root"
mkdir -p "$cache/bookworm-cross"
cp -n "$cache/bookworm-cross/"*.deb /root/cusinfo/bookworm/var/cache/apt/archives/ 2>/dev/null

run_block
find /root/cusinfo/bookworm/var/cache/apt/archives -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache/bookworm-cross" {} +
[[ -x /root/cusinfo/bookworm/usr/bin/mipsel-linux-gnu-g++ ]] || fail "the cross compiler in the root"

# The mipsel packages, as the page's ls shows them after the build's output.
run_block >"$KEY_WORK/out"
awk -v dir=/root/cusinfo/bookworm/srv/private/ 'index($0, dir) == 1 && /_mipsel\.deb$/' "$KEY_WORK/out" >"$KEY_WORK/ls"
[[ "$(xargs -n1 basename <"$KEY_WORK/ls" | sed 's/_.*//' | LC_ALL=C sort | xargs)" == "$names" ]] ||
  fail "the mipsel packages: [$(xargs <"$KEY_WORK/ls")]"
[[ "$(key_scan "/root/cusinfo/bookworm/srv/private/libcusinfo_${version}_mipsel.deb" "$key")" == \
  "/root/cusinfo/bookworm/srv/private/libcusinfo_${version}_mipsel.deb: usr/lib/mipsel-linux-gnu/libcusinfo.so" ]] ||
  fail "the mipsel library holds the product's key"

page_close
rm -rf "$KEY_WORK"
