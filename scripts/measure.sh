#!/usr/bin/env bash
# Prints the read cost and the footprint of libcusinfo.so, from one run:
# - instructions per call (callgrind) of each read beside a bare copy of the
#   same size, and the ratio between them, with the targets;
# - the size of the stripped MIPS release library beside an empty shared
#   object from the same toolchain.
#   scripts/measure.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $CUSINFO_TEST_PACKAGES

jobs=$(nproc)
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$jobs" >/dev/null
cmake --preset mipsel-release >/dev/null
cmake --build --preset mipsel-release --parallel "$jobs" >/dev/null

count=100000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions LOOP: instructions per call, counted inside the loop function only.
instructions() {
  valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=$1" \
    "--callgrind-out-file=$work/$1.out" build/bench/bench/read_count "$1" "$count" 2>/dev/null
  awk -v n="$count" '/^(summary|totals):/ {printf "%.1f", $2 / n; exit}' "$work/$1.out"
}

declare -A target=([held_info_49]=1.3 [held_info_48]=1.3 [instance_info_49]=1.8 [held_key_16]=1.1)
declare -A label=([held_info_49]="held pointer, GetCustomerInfo(buf, 49)"
  [held_info_48]="held pointer, GetCustomerInfo(buf, 48)"
  [instance_info_49]="GetInstance()->GetCustomerInfo(buf, 49)"
  [held_key_16]="held pointer, GetHashKey(buf, 16)")

echo "Read cost, instructions per call (callgrind, $count calls, host $(uname -m)):"
printf '  %-42s %8s %8s %7s %7s\n' read calls bare ratio target
status=0
while read -r loop bare; do
  [[ -z "$bare" ]] && continue
  mine=$(instructions "$loop")
  base=$(instructions "$bare")
  ratio=$(awk -v a="$mine" -v b="$base" 'BEGIN {printf "%.2f", a / b}')
  verdict=$(awk -v r="$ratio" -v t="${target[$loop]}" 'BEGIN {print (r <= t) ? "ok" : "OVER"}')
  [[ "$verdict" == ok ]] || status=1
  printf '  %-42s %8s %8s %7s %7s %s\n' "${label[$loop]}" "$mine" "$base" "$ratio" "${target[$loop]}" "$verdict"
done < <(build/bench/bench/read_count --list)

strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' build/mipsel-release/CMakeCache.txt)
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' build/mipsel-release/CMakeFiles/*/CMakeCXXCompiler.cmake)
"$strip" -o "$work/libcusinfo.so" build/mipsel-release/libcusinfo.so
: >"$work/empty.cpp"
"$cxx" -march=mips32r2 -shared -fPIC -nodefaultlibs -o "$work/empty.so" "$work/empty.cpp" -lc
"$strip" "$work/empty.so"
size=$(stat -c %s "$work/libcusinfo.so")
empty=$(stat -c %s "$work/empty.so")
limit=$((6656))
echo
echo "Footprint, stripped MIPS32r2 release build:"
printf '  %-42s %6d bytes (%.2f KiB; limit 6.5 KiB) %s\n' libcusinfo.so "$size" \
  "$(awk -v s="$size" 'BEGIN {print s / 1024}')" "$( ((size <= limit)) && echo ok || echo OVER)"
printf '  %-42s %6d bytes (%.2f KiB)\n' "empty shared object, same toolchain" "$empty" \
  "$(awk -v s="$empty" 'BEGIN {print s / 1024}')"
((size <= limit)) || status=1
exit $status
