#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Checks a built shared object, or the cusinfo tool, as the dynamic loader
# and integrators see it.
#   check-elf.sh READELF LIBRARY PROVISIONING_JSON [mipsel]
#   check-elf.sh --tool READELF TOOL [mipsel]
# PROVISIONING_JSON is the file the library was built from, for its key.
# objdump is the one beside READELF (GNU's or LLVM's, by the same naming).
# Collects failures on purpose (no set -e): every check reports; a tool that
# fails or is missing fails the check that runs it.
set -u
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=../support/key.sh
. "$here/../support/key.sh"
mode=library
if [[ "${1:-}" == --tool ]]; then
  mode=tool
  shift
  readelf=$1 lib=$2 target=${3:-}
else
  readelf=$1 lib=$2 provisioning=$3 target=${4:-}
fi
objdump="$(dirname "$readelf")/$(basename "$readelf" | sed 's/readelf/objdump/')"
[[ "$readelf" == */* ]] || objdump=$(basename "$readelf" | sed 's/readelf/objdump/')
program_headers="" dynamic="" sections="" header="" dynsyms="" attributes="" code=""
capture program_headers "program headers" "$readelf" -l -W "$lib"
capture dynamic "dynamic section" "$readelf" -d -W "$lib"
capture sections "section headers" "$readelf" -S -W "$lib"

# Both: the stack stays non-executable whatever the toolchain's start-up
# files ask for, and every binding is resolved at load.
expect "stack not executable" "RW" "$(awk '$1 == "GNU_STACK" {print $7}' <<<"$program_headers")"
expect "bindings resolved at load (BIND_NOW)" "BIND_NOW" \
  "$(sed -n 's/.*(FLAGS) *\(.*\)$/\1/p' <<<"$dynamic" | grep -o BIND_NOW)"

if [[ "$target" == mipsel ]]; then
  capture header "ELF header" "$readelf" -h "$lib"
  expect "class" "ELF32" "$(awk -F: '/Class:/ {gsub(/ /, "", $2); print $2}' <<<"$header")"
  expect "byte order" "little endian" "$(sed -n 's/.*Data: *[^,]*, *\(.*\)$/\1/p' <<<"$header")"
  expect "machine" "MIPS R3000" "$(sed -n 's/.*Machine: *//p' <<<"$header")"
  flags=$(sed -n 's/.*Flags: *//p' <<<"$header")
  want_flags="mips32r2 pic"
  [[ "$mode" == library ]] || want_flags=mips32r2
  for flag in $want_flags; do
    expect "flag $flag" "$flag" "$(tr -d ' ' <<<"$flags" | tr ',' '\n' | grep -x "$flag")"
  done
fi

if [[ "$mode" == tool ]]; then
  # The tool's relocated read-only data is read-only after relocation; the
  # linker makes the segment on every target here.
  expect "RELRO" "GNU_RELRO" "$(awk '$1 == "GNU_RELRO" {print $1}' <<<"$program_headers")"
  # A position-independent executable, with every compiler and on every target.
  capture header "ELF header" "$readelf" -h "$lib"
  expect "position-independent executable" "DYN PIE" \
    "$(awk '$1 == "Type:" {print $2}' <<<"$header") $(grep -F '(FLAGS_1)' <<<"$dynamic" | grep -ow PIE)"
  finish
fi

capture dynsyms "dynamic symbols" "$readelf" --dyn-syms -W "$lib"

expect "soname" "libcusinfo.so" "$(sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p' <<<"$dynamic")"
# The loader aside: a stack protector may take its guard from it (MIPS,
# Clang 19 with glibc 2.41).
expect "needed libraries" "libc.so.6 libgcc_s.so.1" \
  "$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | grep -vx ld.so.1 | sort | xargs)"
expect "no text relocations" "" "$(grep -o TEXTREL <<<"$dynamic" | sort -u)"

# Global and weak symbols the library defines: the class and nothing else,
# under plain names (no symbol versions), as its Debian symbols file lists
# them (dpkg-shlibdeps reads that file for packages built against it).
exports=$(sed -n 's/^ \([^@]*\)@Base .*/\1/p' "$here/../../debian/libcusinfo.symbols")
expect "exported symbols, as the symbols file lists them" "$(xargs -n1 <<<"$exports" | sort | xargs)" \
  "$(awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" {print $8}' <<<"$dynsyms" | sort | xargs)"

# The library calls its own functions directly, as -fno-semantic-interposition
# lets it: no relocation (a PLT slot, a GOT entry) and, on MIPS, no global GOT
# entry names a function it defines, so no host can interpose one of them.
relocations="" got=""
capture relocations "relocations" "$readelf" -r -W "$lib"
[[ "$target" != mipsel ]] || capture got "the GOT" "$readelf" -A -W "$lib"
own_functions=$(awk '$1 ~ /^[0-9]+:$/ && $4 == "FUNC" && $7 != "UND" {sub(/@.*/, "", $8); print $8}' <<<"$dynsyms")
expect "own functions among the dynamic symbols" yes "$([[ -n "$own_functions" ]] && echo yes)"
through=$({
  awk 'NF >= 5 && $1 ~ /^[0-9a-f]+$/ {sub(/@.*/, "", $5); print $5}' <<<"$relocations"
  awk '$5 == "FUNC" && $6 != "UND" {print $7}' <<<"$got"
} | grep -xF -f <(echo "$own_functions") | sort -u | xargs)
expect "own functions called directly, not through the PLT or the GOT" "" "$through"

# What it imports: output, copying, abort, the host's nothrow new/delete, and
# the toolchain's weak hooks. No exception runtime (personality routine,
# _Unwind_Resume): the library is built without exceptions. A file,
# environment, thread or other call would show up here.
allowed="puts printf fflush memcpy memset abort stdout
__printf_chk __vprintf_chk __memcpy_chk __memset_chk __stack_chk_fail __stack_chk_guard
_ZnwjRKSt9nothrow_t _ZnwmRKSt9nothrow_t _ZdlPvRKSt9nothrow_t _ZSt7nothrow
__cxa_finalize __gmon_start__ _ITM_registerTMCloneTable _ITM_deregisterTMCloneTable"
unexpected=$(awk '$1 ~ /^[0-9]+:$/ && $7 == "UND" && $8 != "" {sub(/@.*/, "", $8); print $8}' <<<"$dynsyms" |
  grep -vxF -f <(xargs -n1 <<<"$allowed") | xargs)
expect "imported symbols within the allowed list" "" "$unexpected"

# Built without exceptions, but with unwind tables, for debuggers and
# backtraces through the library.
expect "unwind tables" ".eh_frame" "$(grep -oE '\.eh_frame\b' <<<"$sections" | head -n 1)"

expect "no load-time or unload-time code" "" \
  "$(grep -oE '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)' <<<"$dynamic" | sort -u | xargs)"
expect "no load-time or unload-time sections" "" \
  "$(grep -oE '\.(init|fini|init_array|fini_array|ctors|dtors) ' <<<"$sections" | sort -u | xargs)"


# The key's 16 bytes are in the file once, in a segment that is not
# writable (R, or R E where the linker puts read-only data with the code).
key=$(key_of "$provisioning") || fail "no key read from $provisioning"
offsets=""
capture offsets "the key's offsets" key_offsets "$lib" "$key"
expect "the key's bytes, once" 1 "$(grep -c . <<<"$offsets")"
key_segment="none"
if [[ -n "$offsets" ]]; then
  while read -r type offset _ _ filesize _ rest; do
    [[ "$type" == LOAD ]] || continue
    if ((${offsets%%$'\n'*} >= offset && ${offsets%%$'\n'*} < offset + filesize)); then
      key_segment=$(tr -d ' ' <<<"${rest% *}")
    fi
  done <<<"$program_headers"
fi
# The reads take the key as whole aligned words: its table starts on 16.
# (A stripped library has no symbol table to tell.)
if grep -q '\.symtab' <<<"$sections"; then
  symbols=""
  capture symbols "symbol table" "$readelf" -s -W "$lib"
  table=$(awk '$8 == "cusinfo_provisioned" {print $2}' <<<"$symbols")
  expect "the provisioned table is aligned to 16" "yes" \
    "$([[ -n "$table" ]] && (((16#$table) % 16 == 0)) && echo yes || echo "no (at [$table])")"
fi
expect "the key's segment is mapped read-only" "not writable" \
  "$([[ "$key_segment" =~ ^R(E)?$ ]] && echo "not writable" || echo "flags [$key_segment]")"

if [[ "$target" == mipsel ]]; then
  expect "no .pdr section (per-function records nothing on Linux reads)" "" \
    "$(grep -oE '\.pdr\b' <<<"$sections" | head -n 1)"
  # Any float ABI, in .MIPS.abiflags and in the attributes if there are any,
  # held by the code: no FPU instruction or register anywhere in it (a
  # libgcc.a member or start file linked in would bring them back).
  capture attributes "attributes" "$readelf" -A "$lib"
  expect "FP ABI" "Hard or soft float" "$(sed -n 's/^FP ABI: *//p' <<<"$attributes")"
  expect "FP ABI attribute, if any" "" \
    "$(grep 'Tag_GNU_MIPS_ABI_FP' <<<"$attributes" | grep -v 'Hard or soft float')"
  # shellcheck disable=SC2016 # $f is an FPU register's name, not a variable
  fpu='\$f[0-9]+|\s(mfc1|mtc1|mfhc1|mthc1|cfc1|ctc1|lwc1|swc1|ldc1|sdc1|[ls][dwu]xc1|bc1[ft]l?)\s|\s[a-z0-9.]+\.(s|d|ps|w|l)\s'
  if capture code "disassembly" "$objdump" -d "$lib"; then
    expect "no FPU instruction or register in the code" "" "$(grep -E "$fpu" <<<"$code" | head -n 3)"
  fi
fi

finish
