# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# For the page drivers: what a provisioning file's library hands out, as
# the reader takes the file. Sourced.
#   record_of FILE   the record's 48 characters
#   KEY_WORK: where the reader's scratch goes (an owner-only build tree)
# shellcheck source=tests/support/key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/key.sh"

record_of() {
  local header field record
  header=$(provisioned "$1") || { echo "$header" >&2; return 1; }
  define() { sed -n "s/^#define CUSIF_PROV_$1 //p" <<<"$header"; }
  record=$(printf '%04X%04X%04X0000' "$(define ID1)" "$(define ID2)" "$(define ID3)")
  for field in 5 6 7 8; do
    # shellcheck disable=SC2059 # the field's bytes, as \x escapes
    record+=$(printf "$(define "FIELD$field" | sed 's/0x/\\x/g; s/, //g')")
  done
  printf '%s\n' "$record"
}
