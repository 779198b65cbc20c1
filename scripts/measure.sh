#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Prints the read cost and the footprint of libcusinfo.so, from one run:
# - instructions per call of each read beside a bare memcpy of the same size
#   (through a volatile function pointer, into an aligned buffer), the ratio
#   and its target: on x86_64 counted by callgrind, on MIPS32r2 by qemu-mipsel
#   for the Release (-O2) and MinSizeRel (-Os) builds, at destination offsets
#   0 to 3;
# - the size of the stripped MIPS release library, built by GCC and by
#   Clang with lld, beside an empty shared object from the GCC toolchain,
#   and as Buildroot, Yocto and Debian build it by default
#   (scripts/distributor-flags.sh: their hardening, -z relro included);
#   GNU ld's library with -z relro last, and the tool's GNU_RELRO.
# Exits 1 if any figure is over its target.
#   scripts/measure.sh
set -euo pipefail
# Tool output is read in the C locale, whatever the builder's.
export LC_ALL=C
unset CDPATH # it would send this relative cd elsewhere
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
. scripts/packages.sh
# shellcheck source=scripts/distributor-flags.sh
. scripts/distributor-flags.sh
ensure_packages "${CUSINFO_TEST_PACKAGES[@]}"

for preset in bench mipsel-release mipsel-minsizerel mipsel-clang-release; do
  cmake --preset "$preset" >/dev/null 2>&1 || cmake --preset "$preset"
  cmake --build --preset "$preset" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
done

# Its scratch folder holds stripped copies of the libraries, so their keys:
# in the build folder, not in $TMPDIR.
work=$(mktemp -d "$PWD/build/measure.XXXXXX")
trap 'rm -rf "$work"' EXIT
# verdict RATIO TARGET WHAT: "ok" or "OVER". It runs in a command
# substitution, so an OVER is kept in a file, not a variable, for the end.
verdict() {
  if awk -v r="$1" -v t="$2" 'BEGIN {exit !(r <= t)}'; then
    echo ok
  else
    echo OVER
    echo "  $3: $1 over its target $2" >>"$work/over"
  fi
}
# The loops, their bare copies, targets and labels, from the bench's own table.
mapfile -t loops < <(build/bench/bench/read_count --list)

# x86_64: instructions per call, counted by callgrind inside the loop function.
count=100000
callgrind() {
  valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=$1" \
    "--callgrind-out-file=$work/$1.out" build/bench/bench/read_count "$1" "$count" 2>/dev/null
  awk -v n="$count" '/^(summary|totals):/ {printf "%.1f", $2 / n; exit}' "$work/$1.out"
}
echo "Read cost, instructions per call (callgrind, $count calls, host $(uname -m)):"
printf '  %-42s %8s %8s %7s %7s\n' read calls bare ratio target
for line in "${loops[@]}"; do
  IFS=$'\t' read -r loop bare host_target _ label <<<"$line"
  [[ "$bare" != - ]] || continue
  mine=$(callgrind "$loop")
  base=$(callgrind "$bare")
  ratio=$(awk -v a="$mine" -v b="$base" 'BEGIN {printf "%.2f", a / b}')
  printf '  %-42s %8s %8s %7s %7s %s\n' "$label" "$mine" "$base" "$ratio" "$host_target" "$(verdict "$ratio" "$host_target" "x86_64, $label")"
done

# MIPS32r2: qemu-mipsel logs every translated block (in_asm) and every
# execution of one (exec, unchained so that each is logged). The sum of the
# executed blocks' instruction counts at N and 2N calls gives the count per
# call, the caller's loop included; 4N checks that the method is linear.
calls=1000
qemu_total() { # BUILD LOOP CALLS OFFSET: instructions executed by the whole run
  local log="$work/$1.$2.$3.$4.log"
  qemu-mipsel -L /usr/mipsel-linux-gnu -d in_asm,exec,nochain -D "$log" "build/$1/bench/read_count" "$2" "$3" "$4"
  awk '/^IN:/ {block = 1; pc = ""; next}
       block && /^0x[0-9a-f]+:/ {if (pc == "") pc = substr($1, 3, 8); size[pc]++; next}
       block && /^$/ {block = 0}
       /^Trace / {split($4, f, "/"); total += size[f[2]]}
       END {print total}' "$log"
  rm -f "$log"
}
qemu_per_call() { # BUILD LOOP OFFSET: instructions per call, after the linearity check
  local n1 n2 n4
  n1=$(qemu_total "$1" "$2" "$calls" "$3")
  n2=$(qemu_total "$1" "$2" $((2 * calls)) "$3")
  n4=$(qemu_total "$1" "$2" $((4 * calls)) "$3")
  if (((n4 - n2) != 2 * (n2 - n1))); then
    echo "measure.sh: $2 at offset $3: counts not linear ($n1, $n2, $n4)" >&2
    return 1
  fi
  awk -v d=$((n2 - n1)) -v n="$calls" 'BEGIN {printf "%.1f", d / n}'
}
# Every count runs at once, as many at a time as there are cores.
builds=(mipsel-release mipsel-minsizerel)
for build in "${builds[@]}"; do
  for line in "${loops[@]}"; do
    IFS=$'\t' read -r loop bare _ <<<"$line"
    offsets=(0 1 2 3)
    [[ "$bare" != - ]] || offsets=(0)
    for offset in "${offsets[@]}"; do
      while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n; done
      qemu_per_call "$build" "$loop" "$offset" >"$work/$build.$loop.$offset" &
    done
  done
done
wait
for build in "${builds[@]}"; do
  echo
  echo "Read cost, instructions per call (qemu-mipsel, MIPS32r2, $build build):"
  printf '  %-42s %7s %7s %7s %7s %7s %7s %7s\n' read "off 0" "off 1" "off 2" "off 3" bare "ratio" target
  for line in "${loops[@]}"; do
    IFS=$'\t' read -r loop bare _ mips_target label <<<"$line"
    [[ "$bare" != - ]] || continue
    base=$(cat "$work/$build.$bare.0")
    figures=() worst=0
    for offset in 0 1 2 3; do
      figures+=("$(cat "$work/$build.$loop.$offset")")
      [[ -n "${figures[-1]}" ]] || { echo "measure.sh: no count for $loop at offset $offset" >&2; exit 1; }
      worst=$(awk -v a="${figures[-1]}" -v w="$worst" 'BEGIN {print (a > w) ? a : w}')
    done
    ratio=$(awk -v a="$worst" -v b="$base" 'BEGIN {printf "%.2f", a / b}')
    printf '  %-42s %7s %7s %7s %7s %7s %7s %7s %s\n' "$label" "${figures[@]}" "$base" "$ratio" "$mips_target" \
      "$(verdict "$ratio" "$mips_target" "$build, $label")"
  done
done
echo "  (ratio: the worst offset over the bare copy into an aligned buffer)"

echo
echo "Footprint, stripped MIPS32r2 release builds (limit $FOOTPRINT_LIMIT bytes):"
# footprint BUILD LIBRARY LABEL: the stripped size of one shared object.
footprint() {
  local strip size
  strip=$(cmake -N -LA "build/$1" 2>/dev/null | sed -n 's/^CMAKE_STRIP:[A-Z]*=//p')
  "$strip" -o "$work/stripped.so" "build/$1/$2"
  size=$(stat -c %s "$work/stripped.so")
  printf '  %-42s %6d bytes (%.2f KiB)' "$3" "$size" "$(awk -v s="$size" 'BEGIN {print s / 1024}')"
  if [[ "$2" == libcusinfo.so ]]; then echo " $(verdict "$size" "$FOOTPRINT_LIMIT" "footprint, $3")"; else echo; fi
}
footprint mipsel-release libcusinfo.so "libcusinfo.so, GCC"
footprint mipsel-clang-release libcusinfo.so "libcusinfo.so, Clang and lld"
footprint mipsel-release bench/libempty.so "empty shared object, GCC"
echo "  as each distributor builds it by default (its hardening, -z relro included):"
for compiler in GCC:mipsel-linux-gnu "Clang and lld:mipsel-linux-gnu-clang"; do
  for set in "${DISTRIBUTOR_FLAG_SETS[@]}"; do
    distributor_build "$set" "$PWD/cmake/toolchains/${compiler#*:}.cmake" "build/footprint-$set-${compiler#*:}"
    footprint "footprint-$set-${compiler#*:}" libcusinfo.so "libcusinfo.so, $set, ${compiler%%:*}"
  done
done
# What the library's -z norelro saves: GNU ld's release library linked again
# as CMake links it, -z relro last; and the tool's GNU_RELRO, which it keeps.
link=$(head -n 1 build/mipsel-release/CMakeFiles/cusinfo.dir/link.txt)
(cd build/mipsel-release && eval "${link/ -o libcusinfo.so / -o relro.so } -Wl,-z,relro")
echo "  with -z relro, which protects nothing in it:"
footprint mipsel-release relro.so "libcusinfo.so, GCC, -z relro last"
rm -f build/mipsel-release/relro.so
relro=$(readelf -l -W build/mipsel-release/tools/cusinfo | awk '$1 == "GNU_RELRO" {print $6}')
printf '  %-42s %6d bytes\n' "GNU_RELRO of the cusinfo tool, GCC" "$((relro))"
if [[ -s "$work/over" ]]; then
  echo
  echo "measure.sh: over target:"
  cat "$work/over"
  exit 1
fi
