# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Finding a key's bytes in binary files, where grep's lines do not reach (a
# key may hold a newline byte). Sourced.

# key_of JSON: the hash key of a provisioning file, in lower-case hex digits.
key_of() { sed -n 's/.*"hash_key": *"\([0-9a-fA-F]*\)".*/\1/p' "$1" | tr 'A-F' 'a-f'; }

# key_offsets FILE HEX: the byte offsets at which the bytes given as HEX
# (lower-case digits) stand in FILE, one a line.
key_offsets() {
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
  local file
  while IFS= read -r -d '' file; do
    if [[ -n "$(key_offsets "$file" "$2")" ]] ||
      grep -qai -e "$2" -e "$(sed 's/../0x&, /g; s/, $//' <<<"$2")" "$file"; then
      echo "$file"
    fi
  done < <(find "$1" -type f -print0)
}
