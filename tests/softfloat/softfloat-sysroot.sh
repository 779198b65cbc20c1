#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Builds a soft-float mipsel glibc sysroot from Debian's glibc source package
# with Debian's cross compiler (CC="mipsel-linux-gnu-gcc -msoft-float"), once,
# into CACHE_DIR, and prints
# the sysroot's path. The source package is fetched by name with a private
# apt configuration on the machine's archive (tests/support/apt.sh); the
# machine's apt and dpkg state are not touched.
#   softfloat-sysroot.sh CACHE_DIR
set -euo pipefail
# Tool output is read in the C locale, whatever the builder's.
export LC_ALL=C
cache=${1:?usage: softfloat-sysroot.sh CACHE_DIR}
target=mipsel-linux-gnu
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

# shellcheck source=tests/support/apt.sh
. "$(dirname "$0")/../support/apt.sh"
# A sysroot built before serves, whichever release's glibc and compiler made
# it (it holds the target's files alone): the newest, with no fetch. So a
# Debian 13 root run on a Debian 12 machine takes the one built there.
while read -r ready; do
  echo "${ready%/.ready}"
  exit 0
done < <(ls -t "$cache"/sysroot-*/.ready 2>/dev/null)
# Else the source of the machine's own release (its cross compiler's headers:
# Debian 12's glibc does not build with Debian 13's tools).
private_apt "$cache/apt" "$(machine_release)" "$(dpkg --print-architecture)" deb-src
apt=("${PRIVATE_APT[@]}")
apt-get -qq "${apt[@]}" update
mapfile -t versions < <(apt-cache "${apt[@]}" showsrc glibc | sed -n 's/^Version: //p' | sort -Vru)
[[ ${#versions[@]} -gt 0 ]] || { echo "softfloat-sysroot.sh: no glibc source package found" >&2; exit 1; }
# The newest version whose files the archive serves.
download="$cache/download"
version=""
for candidate in "${versions[@]}"; do
  rm -rf "$download" && mkdir -p "$download"
  if (cd "$download" && apt-get -qq "${apt[@]}" source --download-only "glibc=$candidate" >/dev/null 2>&1); then
    version=$candidate
    break
  fi
done
[[ -n "$version" ]] || { echo "softfloat-sysroot.sh: no glibc source package could be fetched" >&2; exit 1; }
compiler=$("$target-gcc" --version | head -n 1)
key=$(printf '%s\n%s\n' "$version" "$compiler" | sha256sum | cut -c1-16)
sysroot="$cache/sysroot-$key"

work="$cache/work"
rm -rf "$work" && mkdir -p "$work/src" "$work/build" "$work/headers"
tarball=$(find "$download" -name 'glibc_*.orig.tar.*' | head -n 1)
tar -xf "$tarball" -C "$work/src"
srcdir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'glibc-*' | head -n 1)
# The orig tarball has no manual; translations, character-set converters and
# locales are not needed to load libraries.
sed -i -E '/^all-subdirs = /,/^$/ s/[[:space:]](manual|po|iconvdata|localedata)([[:space:]]|$)/ \2/g' "$srcdir/Makeconfig"

# The kernel's headers alone, from Debian's mipsel cross headers.
while read -r dir; do
  ln -s "/usr/$target/include/$dir" "$work/headers/$dir"
done < <(dpkg -L linux-libc-dev-mipsel-cross | awk -F/ '$4 == "include" && NF == 6 {print $5}' | sort -u)

start=$SECONDS
(
  cd "$work/build"
  # No debug information and none of the optional parts: the build takes
  # minutes on a small machine, and a test sysroot needs the loader and libc.
  "$srcdir/configure" --prefix=/usr --host="$target" --build="$(gcc -dumpmachine)" \
    CC="$target-gcc -msoft-float" CXX="$target-g++ -msoft-float" CFLAGS="-O2 -pipe" \
    --with-headers="$work/headers" --disable-werror --disable-profile --disable-nscd \
    --disable-crypt --disable-timezone-tools --without-selinux >"$work/configure.log" 2>&1
  make -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$work/make.log" 2>&1
  rm -rf "$sysroot.new"
  make install install_root="$sysroot.new" >"$work/install.log" 2>&1
) || {
  echo "softfloat-sysroot.sh: the glibc build failed; the end of its logs:" >&2
  tail -n 30 "$work"/*.log >&2
  exit 1
}
# An empty cache: qemu would otherwise show the guest loader this machine's.
mkdir -p "$sysroot.new/etc" && : >"$sysroot.new/etc/ld.so.cache"
echo "glibc $version, $compiler; built in $((SECONDS - start)) s" >"$sysroot.new/.ready"
rm -rf "$sysroot" && mv "$sysroot.new" "$sysroot"
rm -rf "$work" "$download"
echo "$sysroot"
