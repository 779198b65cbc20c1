#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Debian 13's qemu-mipsel, which refuses unaligned word accesses as a device
# whose kernel signals them does (Debian 12's qemu 7.2 lets them through).
# Its qemu-user package is statically linked, so it runs on Debian 12 too:
# fetched by name with a private apt configuration on the machine's archive
# into the tests' cache, once per package version. Writes the emulator's
# path into OUT_FILE, after checking that it ends PROBE (a program that
# stores a word at an odd address with an aligned store) with SIGBUS.
#   strict-qemu.sh OUT_FILE SYSROOT PROBE
set -euo pipefail
export LC_ALL=C
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/apt.sh
. "$here/../support/apt.sh"
out=$1 sysroot=$2 probe=$3
cache=$(cusinfo_cache qemu-trixie)
mkdir -p "$cache"
ulimit -c 0 # the probe dies on purpose: no core file
exec 9>"$cache/.lock"
flock 9

private_apt "$cache/apt" trixie "$(dpkg --print-architecture)"
apt-get -qq "${PRIVATE_APT[@]}" update
version=$(apt-cache "${PRIVATE_APT[@]}" show --no-all-versions qemu-user | sed -n 's/^Version: //p')
[[ -n "$version" ]] || { echo "strict-qemu.sh: no qemu-user package in trixie" >&2; exit 1; }
qemu="$cache/qemu-user-$version/usr/bin/qemu-mipsel"
if [[ ! -x "$qemu" ]]; then
  download="$cache/download"
  rm -rf "$download" "$cache/qemu-user-$version.new" && mkdir -p "$download" "$cache/qemu-user-$version.new"
  (cd "$download" && apt-get -qq "${PRIVATE_APT[@]}" download "qemu-user=$version")
  # The one emulator, not the package's other targets.
  dpkg-deb --fsys-tarfile "$download"/qemu-user_*.deb | tar -x -C "$cache/qemu-user-$version.new" ./usr/bin/qemu-mipsel
  rm -rf "$download" "$cache/qemu-user-$version"
  mv "$cache/qemu-user-$version.new" "$cache/qemu-user-$version"
fi
"$qemu" --version | head -n 1

# Its own shell reports the signal, quietly.
status=$( ("$qemu" -L "$sysroot" "$probe" >/dev/null 2>&1; echo $?) 2>/dev/null)
if ((status != 128 + $(kill -l BUS))); then
  echo "strict-qemu.sh: $qemu let an unaligned word store through (status $status, not SIGBUS)" >&2
  exit 1
fi
echo "an unaligned word store ends with SIGBUS"
printf '%s\n' "$qemu" >"$out"
