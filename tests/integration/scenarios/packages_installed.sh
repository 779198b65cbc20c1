#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The integrator scenario "packages_installed": the Debian packages that
# debian_packages made with dpkg-buildpackage installed for real in a fresh
# Debian 12 root: the amd64 packages of a lower version first, then this version's amd64 and mipsel library and
# development packages side by side through apt (Multi-Arch: same), the
# tool; a host program built against the installed packages through
# pkg-config and through find_package; then remove and purge, which must
# leave no package state and no file behind. Cross builds only (after
# debian_packages); needs root and the Debian archive.
#   packages_installed.sh -- [EMULATOR...]   (environment: see ../lib.sh)
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# shellcheck source=../../fresh/root.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../fresh/root.sh"

# in_root CMD...: runs CMD in the fresh root, its output in the log.
in_root() { quietly "$here/root.log" in_fresh_root "$root" "$@"; }
# shellcheck disable=SC2016 # dpkg-query's format, not the shell's
status_format='${db:Status-Abbrev}${binary:Package}=${Version}\n'
# files_of_root: every path in the root but the package manager's own
# records, caches and logs, and the consumers' builds.
files_of_root() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./var/lib/dpkg -o -path ./var/lib/apt \
    -o -path ./var/cache -o -path ./var/log -o -path ./srv \) -prune -o -print | LC_ALL=C sort)
}

scenario() {
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "skipped: installing packages in a fresh root needs root"
    exit 77
  fi
  local start=$SECONDS lower="${VERSION}~pre1" apt_cache built="$WORK/debian_packages"
  apt_cache=$(cusinfo_cache fresh-apt) || { fail "no cache folder"; return; }

  root="$here/root"
  fresh_root "$root" || { fail "a fresh Debian 12 root"; return; }
  mkdir -p "$root/srv/debs" "$root/srv/consumer" "$apt_cache"
  cp "$built"/a/*.deb "$built"/lower/*.deb "$root/srv/debs/" || { fail "the packages of debian_packages"; return; }
  cp "$SRC"/tests/consumer/* "$root/srv/consumer/"
  # What a host program's build needs, and the mipsel C library and C++
  # runtime that the mipsel packages depend on, from the archive (kept
  # between runs), so that the root after the purge is the root before.
  cp -n "$apt_cache"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
  in_root sh -c 'dpkg --add-architecture mipsel && apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends g++ cmake make pkg-config \
      libc6:mipsel libgcc-s1:mipsel libstdc++6:mipsel'
  cp -n "$root"/var/cache/apt/archives/*.deb "$apt_cache/" 2>/dev/null || true
  local before
  before=$(files_of_root)

  # A lower version, then this one for both architectures at once.
  local install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends)
  in_root "${install[@]}" "/srv/debs/libcusinfo_${lower}_amd64.deb" \
    "/srv/debs/libcusinfo-dev_${lower}_amd64.deb" "/srv/debs/cusinfo_${lower}_amd64.deb" ||
    fail "the lower version installs"
  in_root "${install[@]}" /srv/debs/{libcusinfo,libcusinfo-dev,cusinfo}_"${VERSION}"_amd64.deb \
    /srv/debs/{libcusinfo,libcusinfo-dev}_"${VERSION}"_mipsel.deb ||
    fail "this version installs over it, with the mipsel library beside"
  expect "installed: both architectures' library and development files, the tool, at this version" \
    "cusinfo=$VERSION libcusinfo-dev:amd64=$VERSION libcusinfo-dev:mipsel=$VERSION libcusinfo:amd64=$VERSION libcusinfo:mipsel=$VERSION" \
    "$(in_fresh_root "$root" dpkg-query -W -f "$status_format" \
      'libcusinfo*' cusinfo | sed -n 's/^ii *//p' | LC_ALL=C sort | xargs)"
  expect "the tool prints the record" "$record" \
    "$(in_fresh_root "$root" cusinfo --raw | tr -d '\0')"
  local route
  for route in pkg-config package; do
    if ! { in_root cmake -S /srv/consumer -B "/srv/consumer-$route" "-DCONSUMER_ROUTE=$route" &&
      in_root cmake --build "/srv/consumer-$route"; }; then
      fail "$route: a host program builds against the packages"
    fi
    expect "$route: the host program reads the record" "$want" \
      "$(in_fresh_root "$root" "/srv/consumer-$route/consumer" 2>&1)"
  done

  # dpkg -r leaves nothing half-installed (no state "rc"); purge leaves no file.
  in_root dpkg -r cusinfo libcusinfo-dev:amd64 libcusinfo-dev:mipsel libcusinfo:amd64 libcusinfo:mipsel ||
    fail "the packages remove"
  expect "after dpkg -r: no package state left" "" \
    "$(in_fresh_root "$root" dpkg-query -W -f "$status_format" 'libcusinfo*' cusinfo |
      grep -v '^un' || true)"
  in_root dpkg -P cusinfo libcusinfo-dev:amd64 libcusinfo-dev:mipsel libcusinfo:amd64 libcusinfo:mipsel ||
    fail "the packages purge"
  expect "after purge: every file as before the install" "" \
    "$(diff <(echo "$before") <(files_of_root) | grep '^[<>]' | head -n 20)"
  echo "install test: $((SECONDS - start)) s"
}

run_scenario
