# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# A newcomer's machine for tests: a new minimal Debian root, and commands
# run as root inside it. Sourced; both need root.
#   fresh_root DIR [SUITE]  a new minimal Debian SUITE (default: bookworm,
#                           Debian 12; debootstrap minbase plus git) in DIR,
#                           unpacked from a cached tarball
#   in_fresh_root DIR [--bind HOST_DIR ROOT_DIR]… CMD…
#                           runs CMD as root in the root at DIR: chroot in a
#                           private mount and PID namespace (/proc, /dev, the
#                           host's resolv.conf, each HOST_DIR at ROOT_DIR; the
#                           host's network), with a clean environment;
#                           returns CMD's status
# The tarball is made once with debootstrap from the machine's Debian archive
# (tests/support/apt.sh: read from /etc/apt at run time) and kept in the
# tests' cache folder, fresh/, keyed by that source, the suite, the
# architecture and debootstrap's version.

FRESH_INCLUDE=git
# shellcheck source=tests/support/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/apt.sh"

# _fresh_tarball SUITE: the cached root's tarball, made first if need be;
# prints its path.
_fresh_tarball() {
  local suite=$1 cache source uri keyring arch key tarball
  cache=$(cusinfo_cache fresh) || return 1
  source=$(machine_archive) || return 1
  read -r uri keyring <<<"$source"
  arch=$(dpkg --print-architecture)
  key=$(printf '%s\n' "$uri" "$suite" "$arch" minbase "$FRESH_INCLUDE" \
    "$(LC_ALL=C debootstrap --version)" | sha256sum | cut -c1-16)
  tarball="$cache/root-$suite-$arch-$key.tar.gz"
  mkdir -p "$cache" || return 1
  (
    flock 9
    [[ -f "$tarball" ]] && exit 0
    unpacked="$cache/work-$key"
    rm -rf "$unpacked"
    options=(--variant=minbase "--include=$FRESH_INCLUDE" "--arch=$arch")
    [[ -f "$keyring" ]] && options+=("--keyring=$keyring")
    echo "fresh_root: making a $suite root with debootstrap from $uri (once)" >&2
    if ! LC_ALL=C debootstrap "${options[@]}" "$suite" "$unpacked" "$uri" >"$cache/debootstrap.log" 2>&1; then
      echo "fresh_root: debootstrap failed; the end of its log:" >&2
      tail -n 20 "$cache/debootstrap.log" >&2
      [[ -f "$unpacked/debootstrap/debootstrap.log" ]] && tail -n 20 "$unpacked/debootstrap/debootstrap.log" >&2
      rm -rf "$unpacked"
      exit 1
    fi
    rm -rf "$unpacked/var/cache/apt/archives/"*.deb "$unpacked/var/lib/apt/lists/"*_*
    tar --numeric-owner -C "$unpacked" -czf "$tarball.new" . && mv "$tarball.new" "$tarball"
    status=$?
    rm -rf "$unpacked" "$tarball.new"
    exit "$status"
  ) 9>"$cache/.lock" || return 1
  echo "$tarball"
}

fresh_root() {
  local dir=${1:?usage: fresh_root DIR [SUITE]} suite=${2:-bookworm} tarball
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "fresh_root: needs root" >&2
    return 1
  fi
  if [[ -e "$dir" && -n "$(ls -A "$dir")" ]]; then
    echo "fresh_root: $dir is not empty" >&2
    return 1
  fi
  tarball=$(_fresh_tarball "$suite") || return 1
  mkdir -p "$dir" && tar --numeric-owner -C "$dir" -xpzf "$tarball"
}

in_fresh_root() {
  local dir=${1:?usage: in_fresh_root DIR [--bind HOST_DIR ROOT_DIR]... CMD...} name binds=()
  shift
  while [[ "${1:-}" == --bind && $# -ge 3 ]]; do
    binds+=("$2" "$3")
    shift 3
  done
  [[ $# -gt 0 ]] || { echo "usage: in_fresh_root DIR [--bind HOST_DIR ROOT_DIR]... CMD..." >&2; return 2; }
  if [[ ! -x "$dir/bin/sh" ]]; then
    echo "in_fresh_root: no root at $dir (fresh_root makes one)" >&2
    return 1
  fi
  cp --remove-destination -L /etc/resolv.conf "$dir/etc/resolv.conf" || return 1
  # The environment of a root login, with the builder's parallelism and proxies.
  local environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  for name in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
    [[ -n "${!name:-}" ]] && environment+=("$name=${!name}")
  done
  # A PID namespace of its own: when CMD ends or this is killed, whatever it
  # left running ends too, and with it the namespace's mounts.
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare --mount --propagation private --pid --fork --kill-child -- /bin/sh -c '
    root=$1 binds=$2; shift 2
    # The root a mount of its own: tests inside may make namespaces too.
    mount --bind "$root" "$root" || exit 1
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" || exit 1
    while [ "$binds" -gt 0 ]; do
      mkdir -p "$root$2" && mount --bind "$1" "$root$2" || exit 1
      binds=$((binds - 1)); shift 2
    done
    exec chroot "$root" /usr/bin/env -i "$@"' in_fresh_root "$dir" $((${#binds[@]} / 2)) "${binds[@]}" \
    "${environment[@]}" "$@"
}
