# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# What a provisioning file holds, as the reader takes it, and finding a key's
# bytes in binary files, where grep's lines do not reach (a key may hold a
# newline byte). Every helper fails, and says so on standard output, when it
# cannot do its work, so that a check on its output fails too. Sourced.
# The reader's header holds the key: it is written in a scratch folder made
# in KEY_WORK (default: the current folder; under ctest, the test's own in
# the owner-only build tree), never in $TMPDIR.

# provisioned JSON: the #define lines the reader (cmake/CusInfoProvisioning.cmake)
# writes for a provisioning file; status 1 when it refuses the file.
provisioned() {
  local dir status=0
  dir=$(mktemp -d "${KEY_WORK:-$PWD}/provisioned.XXXXXX") || return 1
  if cmake "-DCUSINFO_PROVISIONING=$1" "-DCUSINFO_HEADER=$dir/header.h" \
    -P "$(dirname "${BASH_SOURCE[0]}")/../../cmake/CusInfoProvisioning.cmake" >"$dir/log" 2>&1; then
    grep '^#define CUSIF_PROV_' "$dir/header.h" || status=1
  else
    echo "provisioned: the reader refuses $1: $(head -c 300 "$dir/log")"
    status=1
  fi
  rm -rf "$dir"
  return "$status"
}

# key_of JSON: the file's hash key in lower-case hex digits; status 1 (and
# no key) when there is none.
key_of() {
  local header key
  header=$(provisioned "$1") || { echo "$header" >&2; return 1; }
  key=$(sed -n 's/^#define CUSIF_PROV_HASH_KEY //p' <<<"$header" | sed 's/0x//g; s/, //g' | tr 'A-F' 'a-f')
  [[ "$key" =~ ^[0-9a-f]{32}$ ]] || { echo "key_of: no key in $1" >&2; return 1; }
  echo "$key"
}

# key_offsets FILE HEX: the byte offsets at which the bytes given as HEX
# (lower-case digits) stand in FILE, one a line.
key_offsets() {
  if [[ -z "$2" || ! -r "$1" ]]; then
    echo "key_offsets: no key, or $1 cannot be read"
    return 1
  fi
  od -An -v -tx1 "$1" | tr -d ' \n' | awk -v key="$2" '{
    from = 1
    while ((at = index(substr($0, from), key)) > 0) {
      at += from - 1
      if (at % 2 == 1) print (at - 1) / 2
      from = at + 1
    }
  }'
}

# key_holders DIR HEX: the files below DIR that hold the key's bytes, its hex
# digits (either case) or the generated header's form of them (0x00, ...).
key_holders() {
  if [[ -z "$2" || ! -d "$1" ]]; then
    echo "key_holders: no key, or no folder $1"
    return 1
  fi
  local file
  while IFS= read -r -d '' file; do
    if [[ -n "$(key_offsets "$file" "$2")" ]] ||
      grep -qai -e "$2" -e "$(sed 's/../0x&, /g; s/, $//' <<<"$2")" "$file"; then
      echo "$file"
    fi
  done < <(find "$1" -type f -print0)
}
