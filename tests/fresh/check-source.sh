#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The apt source the fresh root is made from (tests/fresh/root.sh), read from
# apt folders written here: deb822 and one-line forms, in apt's order.
#   check-source.sh WORK_DIR
set -uo pipefail
work=${1:?usage: check-source.sh WORK_DIR}
here=$(dirname "$0")
# shellcheck source=tests/support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=tests/fresh/root.sh
. "$here/root.sh"

# row NAME WANT [FILE TEXT]...: the files (below an apt folder of their own)
# hold TEXT; the source read from them must be WANT ("URI KEYRING").
row() {
  local name=$1 want=$2 etc="$work/apt $1"
  shift 2
  if ! rm -rf "$etc" || ! mkdir -p "$etc/sources.list.d"; then
    fail "$name: no folder"
    return
  fi
  while [[ $# -gt 0 ]]; do
    printf '%s\n' "$2" >"$etc/$1"
    shift 2
  done
  expect "$name" "$want" "$(_fresh_source "$etc" | head -n 1)"
}

row "deb822: the stanza that serves the suite, with its keyring" "http://m/debian /k/main.gpg" \
  sources.list.d/debian.sources "Types: deb
URIs: http://m/debian-security
Suites: bookworm-security
Signed-By: /k/security.gpg

# a comment
Types: deb
URIs: http://m/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /k/main.gpg"
row "deb822: deb-src alone and a disabled stanza do not count" "http://c" \
  sources.list.d/a.sources "Types: deb-src
URIs: http://a
Suites: bookworm

Types: deb
URIs: http://b
Suites: bookworm
Enabled: no

Types: deb-src deb
URIs: http://c
Suites: bookworm"
row "deb822: names in any case, several URIs, a key written inline" "http://c/one" \
  sources.list.d/a.sources "types: deb
uris: http://c/one http://c/two
suites: bookworm
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBF
 -----END PGP PUBLIC KEY BLOCK-----"
row "one-line: options and their keyring; other suites, deb-src and comments skipped" "http://m/debian /k.gpg" \
  sources.list "# deb http://x bookworm main
deb-src http://y bookworm main
deb http://z bookworm-updates main
deb [arch=amd64 signed-by=/k.gpg] http://m/debian bookworm main"
row "one-line: options as words of their own" "http://n" \
  sources.list "deb [ arch=amd64 ] http://n bookworm main"
row "sources.list comes first" "http://first" \
  sources.list "deb http://first bookworm main" \
  sources.list.d/a.sources "Types: deb
URIs: http://second
Suites: bookworm"
row "then sources.list.d by name, both forms" "http://a" \
  sources.list "deb http://other trixie main" \
  sources.list.d/a.sources "Types: deb
URIs: http://a
Suites: bookworm" \
  sources.list.d/b.list "deb http://b bookworm main"
row "no source for the suite, files of other names ignored" "" \
  sources.list "deb http://x trixie main" \
  sources.list.d/x.list.disabled "deb http://d bookworm main" \
  sources.list.d/y.sources.save "Types: deb
URIs: http://e
Suites: bookworm"
finish
