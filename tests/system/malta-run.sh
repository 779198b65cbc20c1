#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs one target program inside a booted MIPS Malta system (qemu-system-mipsel,
# Debian's Malta kernel, busybox), once on each CPU model, and passes on its
# standard output, standard error and exit code as if it had run here.
#   malta-run.sh --cache DIR --sysroot DIR PROGRAM [ARG...]
#
# The kernel and busybox are Debian's mipsel packages, fetched by name into
# DIR on first use from Debian 12's suite of the machine's archive, with a
# private apt configuration (tests/support/apt.sh: the machine's own apt and
# dpkg state are not touched). Each boot gets an initramfs with busybox, the
# sysroot's runtime libraries, the program and the libraries it needs, at the
# same absolute paths as here. A missing result, a kernel panic or no power-off
# within CUSINFO_MALTA_TIMEOUT seconds of the start (default 240: below the
# test's own limit of 300, so that the runner always reports and cleans up)
# fails, with the console's last lines. Its scratch folder (the program and
# its libraries) is made in the current one: ctest's, in the owner-only build
# tree.
# CUSINFO_MALTA_CPUS lists the CPU models (default: 74Kf 24Kf 24Kc, the last with
# no FPU, as most MIPS32r2 devices: the kernel emulates it); CUSINFO_*
# variables are passed into the system.
set -euo pipefail
# Tool output is read in the C locale, whatever the builder's.
export LC_ALL=C

cache="" sysroot=""
while [[ $# -gt 0 && "$1" == --* ]]; do
  case "$1" in
    --cache) cache=$2 ;;
    --sysroot) sysroot=$2 ;;
    *) echo "malta-run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
[[ -n "$cache" && -n "$sysroot" && $# -ge 1 ]] || {
  echo "usage: malta-run.sh --cache DIR --sysroot DIR PROGRAM [ARG...]" >&2
  exit 2
}
read -r -a cpus <<<"${CUSINFO_MALTA_CPUS:-74Kf 24Kf 24Kc}"
timeout_s=${CUSINFO_MALTA_TIMEOUT:-240}
deadline=$((SECONDS + timeout_s))
readelf=${CUSINFO_READELF:-mipsel-linux-gnu-readelf}
# shellcheck source=tests/support/apt.sh
. "$(dirname "$0")/../support/apt.sh"

# fetch: the kernel and busybox, once per cache (several tests may ask at once).
fetch() {
  [[ -f "$cache/image/ready" ]] && return 0
  private_apt "$cache/apt" "$MIPSEL_SUITE" mipsel || return 1
  local apt=("${PRIVATE_APT[@]}")
  mkdir -p "$cache/debs"
  apt-get -qq "${apt[@]}" update
  # The meta-package names the versioned kernel package of the release.
  local kernel
  kernel=$(apt-cache "${apt[@]}" depends linux-image-4kc-malta | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
  [[ -n "$kernel" ]] || { echo "malta-run.sh: no kernel package found" >&2; return 1; }
  (cd "$cache/debs" && apt-get -qq "${apt[@]}" download "$kernel" busybox-static)
  rm -rf "$cache/image" && mkdir -p "$cache/image/x"
  local deb
  for deb in "$cache"/debs/*.deb; do dpkg-deb -x "$deb" "$cache/image/x"; done
  cp "$cache"/image/x/boot/vmlinuz-* "$cache/image/vmlinuz"
  cp "$cache/image/x/bin/busybox" "$cache/image/busybox"
  rm -rf "$cache/image/x"
  touch "$cache/image/ready"
}
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
fetch
flock -u 9

work=$(mktemp -d "$PWD/malta-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
root="$work/root"
mkdir -p "$root"/{bin,lib,proc,sys,dev,tmp}
cp "$cache/image/busybox" "$root/bin/busybox"
ln -s busybox "$root/bin/sh"
for lib in ld.so.1 libc.so.6 libm.so.6 libgcc_s.so.1 libstdc++.so.6 libdl.so.2 libpthread.so.0 librt.so.1; do
  cp -L "$sysroot/lib/$lib" "$root/lib/"
done

# place FILE: copies a file of this machine to the same path in the image.
place() { mkdir -p "$root$(dirname "$1")" && cp -L "$1" "$root$1"; }
# place_with_libraries ELF: the file and the libraries it needs from its RUNPATH.
place_with_libraries() {
  place "$1"
  local dynamic runpath dir needed
  dynamic=$("$readelf" -d -W "$1" 2>/dev/null) || return 0
  runpath=$(sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p' <<<"$dynamic")
  IFS=: read -r -a dirs <<<"$runpath"
  while read -r needed; do
    for dir in "${dirs[@]}"; do
      if [[ -f "$dir/$needed" ]]; then place "$dir/$needed"; fi
    done
  done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
}
program=$(readlink -f "$1")
shift
place_with_libraries "$program"
for arg in "$@"; do
  if [[ -f "$arg" ]]; then place_with_libraries "$(readlink -f "$arg")"; fi
done

# The init script: run the program with the same arguments and environment,
# then print its exit code and its output, base64-encoded between markers.
# The kernel signals an unaligned access instead of emulating it (action 1),
# as a device set to refuse them does; its count of emulated unaligned
# instructions is printed before and after the program (debugfs).
{
  echo '#!/bin/sh'
  echo 'export PATH=/bin'
  echo 'busybox mount -t proc proc /proc; busybox mount -t sysfs sys /sys; busybox mount -t devtmpfs dev /dev'
  echo 'busybox mount -t debugfs debugfs /sys/kernel/debug; mips=/sys/kernel/debug/mips'
  # shellcheck disable=SC2016 # these lines run in the booted system
  echo 'echo 1 >$mips/unaligned_action; echo "@@cusinfo unaligned $(busybox cat $mips/unaligned_action) $(busybox cat $mips/unaligned_instructions)"'
  while IFS='=' read -r name _; do
    printf 'export %s=%q\n' "$name" "${!name}"
  done < <(env | grep -E '^CUSINFO_[A-Z_]*=' || true)
  printf 'busybox mkdir -p %q; cd %q\n' "$PWD" "$PWD"
  printf '%q ' "$program" "$@"
  # shellcheck disable=SC2016 # these lines run in the booted system
  echo '</dev/null >/tmp/out 2>/tmp/err; echo "@@cusinfo rc $?"'
  # shellcheck disable=SC2016 # these lines run in the booted system
  echo 'echo "@@cusinfo emulated $(busybox cat $mips/unaligned_instructions)"'
  echo 'echo "@@cusinfo out"; busybox base64 /tmp/out; echo "@@cusinfo err"; busybox base64 /tmp/err; echo "@@cusinfo end"'
  echo 'busybox poweroff -f'
} >"$root/init"
chmod +x "$root/init"
mkdir -p "$root$PWD"
(cd "$root" && find . | cpio -o -H newc --quiet >"$work/initramfs.cpio")

# boot CPU: one boot; its console in $work/CPU.console.
boot() {
  local left=$((deadline - SECONDS))
  timeout "$((left > 0 ? left : 1))" qemu-system-mipsel -M malta -cpu "$1" -m 256 -display none -vga none \
    -monitor none -serial stdio -nic none -no-reboot -kernel "$cache/image/vmlinuz" \
    -initrd "$work/initramfs.cpio" -append "console=ttyS0 quiet loglevel=1 panic=-1" \
    </dev/null >"$work/$1.console" 2>&1
}
for cpu in "${cpus[@]}"; do boot "$cpu" & done
wait

# section CPU NAME: the decoded block NAME of that boot's console.
section() {
  tr -d '\r' <"$work/$1.console" | sed -n "/^@@cusinfo $2\$/,/^@@cusinfo /p" | sed '1d;$d' | base64 -d
}
# Every CPU model must give the same exit code and the same output (test
# programs' timings aside); the first one's output is passed on.
untimed() { sed -E 's/ \([0-9]+ ms( total)?\)$//' "$1"; }
status="" first=""
for cpu in "${cpus[@]}"; do
  console="$work/$cpu.console"
  rc=$(tr -d '\r' <"$console" | sed -n 's/^@@cusinfo rc \([0-9]*\)$/\1/p')
  if [[ -z "$rc" ]] || ! grep -q '^@@cusinfo end' <(tr -d '\r' <"$console") || grep -q 'Kernel panic' "$console"; then
    echo "malta-run.sh: no result from the $cpu system within ${timeout_s} s of the start; the console's last lines:" >&2
    tail -n 20 "$console" >&2
    exit 125
  fi
  # Signalled, not emulated: the action took, and the count did not move.
  unaligned=$(tr -d '\r' <"$console" | sed -n 's/^@@cusinfo unaligned \([0-9]* [0-9]*\)$/\1/p')
  emulated=$(tr -d '\r' <"$console" | sed -n 's/^@@cusinfo emulated \([0-9]*\)$/\1/p')
  if [[ "$unaligned" != "1 $emulated" ]]; then
    echo "malta-run.sh: the $cpu system: unaligned action and emulated count before [$unaligned]," \
      "after [$emulated]: want action 1 and an unchanged count" >&2
    exit 125
  fi
  section "$cpu" out >"$work/$cpu.out"
  section "$cpu" err >"$work/$cpu.err"
  if [[ -z "$first" ]]; then
    status=$rc first=$cpu
  elif [[ "$rc" != "$status" ]] || ! cmp -s <(untimed "$work/$first.out") <(untimed "$work/$cpu.out"); then
    echo "malta-run.sh: $first and $cpu differ (exit $status and $rc); $cpu printed:" >&2
    cat "$work/$cpu.out" "$work/$cpu.err" >&2
    [[ "$status" != 0 ]] || status=1
  fi
done
cat "$work/$first.out"
cat "$work/$first.err" >&2
exit "$status"
