# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# What a real Buildroot needs to build the package offline, made once in the
# tests' cache. Sourced.
#   br_sources DIR   DIR/site: the host packages' tarballs Buildroot's .hash
#                    files accept (acl, attr: Debian 13's orig tarballs);
#                    DIR/override.mk: override trees for the others
#                    (pkgconf, patchelf: Debian 12's sources; tar 1.35, which
#                    Buildroot wants of the host: Debian 13's; fakeroot: the
#                    host's own, behind an install that calls it). Debian's
#                    source packages are fetched by name (private_apt).
# shellcheck source=tests/support/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/apt.sh"

# br_fetch DIR SUITE PACKAGE...: Debian source packages of SUITE into DIR.
br_fetch() {
  local dir=$1 suite=$2
  shift 2
  private_apt "$dir/apt-$suite" "$suite" "$(dpkg --print-architecture)" deb-src || return 1
  apt-get "${PRIVATE_APT[@]}" -qq update &&
    (cd "$dir" && apt-get "${PRIVATE_APT[@]}" -qq source --download-only "$@" >/dev/null)
}

br_sources() {
  local dir=$1 src name
  [[ -f "$dir/.made" ]] && return 0
  rm -rf "$dir" && mkdir -p "$dir/site" "$dir/trees" || return 1
  if ! { br_fetch "$dir" trixie acl attr tar && br_fetch "$dir" bookworm pkgconf patchelf fakeroot; }; then
    echo "br_sources: cannot fetch Debian's source packages" >&2
    return 1
  fi
  # Buildroot's names for the orig tarballs it takes as they are.
  for src in "$dir"/acl_*.orig.tar.xz "$dir"/attr_*.orig.tar.xz; do
    name=${src##*/} && name=${name%.orig.tar.xz}
    cp "$src" "$dir/site/${name/_/-}.tar.xz" || return 1
  done
  for name in pkgconf patchelf tar; do
    tar -xf "$(find "$dir" -maxdepth 1 -name "${name}_*.orig.tar.*" | head -n 1)" -C "$dir/trees" || return 1
    mv "$dir/trees/$name-"* "$dir/trees/$name"
  done
  (cd "$dir/trees/patchelf" && autoreconf -fi >/dev/null 2>&1) || {
    echo "br_sources: autoreconf -fi fails in patchelf's tree (autoconf, automake?)" >&2
    return 1
  }
  # fakeroot: the host's, with fakeroot's licence for legal-info.
  mkdir -p "$dir/trees/fakeroot"
  tar -xzf "$(find "$dir" -maxdepth 1 -name 'fakeroot_*.orig.tar.gz' | head -n 1)" -C "$dir/trees/fakeroot" \
    --strip-components=1 --wildcards '*/COPYING'
  cat >"$dir/trees/fakeroot/configure" <<'CONFIGURE'
#!/bin/sh
# Takes --prefix only: the install writes a fakeroot that runs the host's.
for arg; do case $arg in --prefix=*) prefix=${arg#--prefix=} ;; esac; done
printf 'prefix = %s\n' "$prefix" >config.mk
CONFIGURE
  # shellcheck disable=SC2016 # make's $(...)
  printf '%s\n' 'include config.mk' 'all:' 'install:' \
    '	mkdir -p $(DESTDIR)$(prefix)/bin' \
    '	printf "#!/bin/sh\nexec /usr/bin/fakeroot \"\$$@\"\n" >$(DESTDIR)$(prefix)/bin/fakeroot' \
    '	chmod 0755 $(DESTDIR)$(prefix)/bin/fakeroot' >"$dir/trees/fakeroot/Makefile"
  chmod 0755 "$dir/trees/fakeroot/configure"
  {
    for name in pkgconf patchelf fakeroot tar; do
      printf 'HOST_%s_OVERRIDE_SRCDIR = %s\n' "${name^^}" "$dir/trees/$name"
    done
    # attr's configure as released: its patches for old compilers need
    # no autoreconf, which would build autoconf, automake, libtool and m4.
    echo 'HOST_ATTR_AUTORECONF = NO'
    # tar's configure refuses to run as root unless told.
    echo 'export FORCE_UNSAFE_CONFIGURE = 1'
  } >"$dir/override.mk"
  touch "$dir/.made"
}
