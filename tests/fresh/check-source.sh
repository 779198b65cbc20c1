#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The apt source the tests fetch Debian packages from (tests/support/apt.sh),
# read from apt folders written here: deb822 and one-line forms, in apt's order.
#   check-source.sh WORK_DIR
set -uo pipefail
work=${1:?usage: check-source.sh WORK_DIR}
here=$(dirname "$0")
# shellcheck source=tests/support/expect.sh
. "$here/../support/expect.sh"
# shellcheck source=tests/support/apt.sh
. "$here/../support/apt.sh"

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
  expect "$name" "$want" "$(apt_source "$etc" bookworm)"
}

row "deb822: the stanza that serves the suite, with its keyring" "file:/m/debian /k/main.gpg" \
  sources.list.d/debian.sources "Types: deb
URIs: file:/m/debian-security
Suites: bookworm-security
Signed-By: /k/security.gpg

# a comment
Types: deb
URIs: file:/m/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /k/main.gpg"
row "deb822: deb-src alone and a disabled stanza do not count" "file:/c" \
  sources.list.d/a.sources "Types: deb-src
URIs: file:/a
Suites: bookworm

Types: deb
URIs: file:/b
Suites: bookworm
Enabled: no

Types: deb
URIs: file:/b2
Suites: bookworm
enabled: NO

Types: deb-src deb
URIs: file:/c
Suites: bookworm"
row "deb822: names in any case, several URIs, a key written inline" "file:/c/one" \
  sources.list.d/a.sources "types: deb
uris: file:/c/one file:/c/two
suites: bookworm
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBF
 -----END PGP PUBLIC KEY BLOCK-----"
row "one-line: options and their keyring; other suites, deb-src and comments skipped" "file:/m/debian /k.gpg" \
  sources.list "# deb file:/x bookworm main
deb-src file:/y bookworm main
deb file:/z bookworm-updates main
deb [arch=amd64 signed-by=/k.gpg] file:/m/debian bookworm main"
row "one-line: options as words of their own" "file:/n" \
  sources.list "deb [ arch=amd64 ] file:/n bookworm main"
row "sources.list comes first" "file:/first" \
  sources.list "deb file:/first bookworm main" \
  sources.list.d/a.sources "Types: deb
URIs: file:/second
Suites: bookworm"
row "then sources.list.d by name, both forms" "file:/a" \
  sources.list "deb file:/other trixie main" \
  sources.list.d/a.sources "Types: deb
URIs: file:/a
Suites: bookworm" \
  sources.list.d/b.list "deb file:/b bookworm main"
row "no source for the suite, files of other names ignored" "" \
  sources.list "deb file:/x trixie main" \
  sources.list.d/x.list.disabled "deb file:/d bookworm main" \
  sources.list.d/y.sources.save "Types: deb
URIs: file:/e
Suites: bookworm"
finish
