#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Checks the built shared object as the dynamic loader and integrators see it.
#   check-elf.sh READELF LIBRARY PROVISIONING_JSON [mipsel]
# PROVISIONING_JSON is the file the library was built from, for its key.
# Collects failures on purpose (no set -e): every check reports.
set -u
readelf=$1 lib=$2 provisioning=$3 target=${4:-}
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/key.sh"

dynamic=$("$readelf" -d -W "$lib")
dynsyms=$("$readelf" --dyn-syms -W "$lib")

expect "soname" "libcusinfo.so" "$(sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p' <<<"$dynamic")"
expect "needed libraries" "libc.so.6 libgcc_s.so.1" \
  "$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | sort | xargs)"
expect "no text relocations" "" "$(grep -o TEXTREL <<<"$dynamic" | sort -u)"

# Global and weak symbols the library defines: the class and nothing else,
# under plain names (no symbol versions).
exports="_ZN7CusInfo10GetHashKeyEPhh _ZN7CusInfo11GetInstanceEv _ZN7CusInfo11m_pInstanceE
_ZN7CusInfo15GetCustomerInfoEPhh _ZN7CusInfo16initCustomerInfoEv _ZN7CusInfoC1Ev _ZN7CusInfoC2Ev
_ZN7CusInfoD1Ev _ZN7CusInfoD2Ev"
expect "exported symbols" "$(xargs -n1 <<<"$exports" | sort | xargs)" \
  "$(awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" {print $8}' <<<"$dynsyms" | sort | xargs)"

# What it imports: output, copying, abort, the host's nothrow new/delete, and
# the toolchain's weak hooks. No exception runtime (personality routine,
# _Unwind_Resume): the library is built without exceptions. A file,
# environment, thread or other call would show up here.
allowed="puts printf fflush memcpy memset abort stdout
__printf_chk __memcpy_chk __memset_chk __stack_chk_fail __stack_chk_guard
_ZnwjRKSt9nothrow_t _ZnwmRKSt9nothrow_t _ZdlPvRKSt9nothrow_t _ZSt7nothrow
__cxa_finalize __gmon_start__ _ITM_registerTMCloneTable _ITM_deregisterTMCloneTable"
unexpected=$(awk '$1 ~ /^[0-9]+:$/ && $7 == "UND" && $8 != "" {sub(/@.*/, "", $8); print $8}' <<<"$dynsyms" |
  grep -vxF -f <(xargs -n1 <<<"$allowed") | xargs)
expect "imported symbols within the allowed list" "" "$unexpected"

# Built without exceptions, but with unwind tables, for debuggers and
# backtraces through the library.
expect "unwind tables" ".eh_frame" "$("$readelf" -S -W "$lib" | grep -oE '\.eh_frame\b' | head -n 1)"

expect "no load-time or unload-time code" "" \
  "$(grep -oE '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)' <<<"$dynamic" | sort -u | xargs)"
expect "no load-time or unload-time sections" "" \
  "$("$readelf" -S -W "$lib" | grep -oE '\.(init|fini|init_array|fini_array|ctors|dtors) ' | sort -u | xargs)"

# The stack stays non-executable whatever the toolchain's start-up files ask
# for, and every binding is resolved when the library is loaded.
expect "stack not executable" "RW" "$("$readelf" -l -W "$lib" | awk '$1 == "GNU_STACK" {print $7}')"
expect "bindings resolved at load (BIND_NOW)" "BIND_NOW" \
  "$(sed -n 's/.*(FLAGS) *\(.*\)$/\1/p' <<<"$dynamic" | grep -o BIND_NOW)"

# The key's 16 bytes are in the file once, in a segment that is not
# writable (R, or R E where the linker puts read-only data with the code).
key=$(key_of "$provisioning")
offsets=$(key_offsets "$lib" "$key")
expect "the key's bytes, once" 1 "$(grep -c . <<<"$offsets")"
key_segment="none"
if [[ -n "$offsets" ]]; then
  while read -r type offset _ _ filesize _ rest; do
    [[ "$type" == LOAD ]] || continue
    if ((${offsets%%$'\n'*} >= offset && ${offsets%%$'\n'*} < offset + filesize)); then
      key_segment=$(tr -d ' ' <<<"${rest% *}")
    fi
  done < <("$readelf" -l -W "$lib")
fi
expect "the key's segment is mapped read-only" "not writable" \
  "$([[ "$key_segment" =~ ^R(E)?$ ]] && echo "not writable" || echo "flags [$key_segment]")"

if [[ "$target" == mipsel ]]; then
  header=$("$readelf" -h "$lib")
  expect "class" "ELF32" "$(awk -F: '/Class:/ {gsub(/ /, "", $2); print $2}' <<<"$header")"
  expect "byte order" "little endian" "$(sed -n 's/.*Data: *[^,]*, *\(.*\)$/\1/p' <<<"$header")"
  expect "machine" "MIPS R3000" "$(sed -n 's/.*Machine: *//p' <<<"$header")"
  flags=$(sed -n 's/.*Flags: *//p' <<<"$header")
  for flag in mips32r2 pic; do
    expect "flag $flag" "$flag" "$(tr -d ' ' <<<"$flags" | tr ',' '\n' | grep -x "$flag")"
  done
  expect "no .pdr section (per-function records nothing on Linux reads)" "" \
    "$("$readelf" -S -W "$lib" | grep -oE '\.pdr\b' | head -n 1)"
  # Any float ABI, in .MIPS.abiflags and in the attributes if there are any,
  # held by the code: no FPU instruction or register anywhere in it (a
  # libgcc.a member or start file linked in would bring them back).
  attributes=$("$readelf" -A "$lib")
  expect "FP ABI" "Hard or soft float" "$(sed -n 's/^FP ABI: *//p' <<<"$attributes")"
  expect "FP ABI attribute, if any" "" \
    "$(grep 'Tag_GNU_MIPS_ABI_FP' <<<"$attributes" | grep -v 'Hard or soft float')"
  # shellcheck disable=SC2016 # $f is an FPU register's name, not a variable
  fpu='\$f[0-9]+|\s(mfc1|mtc1|mfhc1|mthc1|cfc1|ctc1|lwc1|swc1|ldc1|sdc1|[ls][dwu]xc1|bc1[ft]l?)\s|\s[a-z0-9.]+\.(s|d|ps|w|l)\s'
  expect "no FPU instruction or register in the code" "" \
    "$("${readelf%readelf}objdump" -d "$lib" | grep -E "$fpu" | head -n 3)"
fi

finish
