#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Prints debian/changelog from CHANGELOG.md, the one history: every entry
# ("## <version> - <date>", then "- " items and their indented continuation
# lines), newest first, signed by debian/control's Maintainer at midnight UTC
# of the entry's date. The version test holds the two the same: after an
# edit of CHANGELOG.md, run scripts/debian-changelog.sh >debian/changelog and
# commit both.
#   scripts/debian-changelog.sh [CHANGELOG [CONTROL]]   (default: this checkout's; to standard output)
set -euo pipefail
top=$(dirname "$0")/..
changelog=${1:-$top/CHANGELOG.md}
control=${2:-$top/debian/control}
maintainer=$(LC_ALL=C sed -n 's/^Maintainer: *//p' "$control" | head -n 1)
[[ -n "$maintainer" ]] || { echo "debian-changelog.sh: no Maintainer in $control" >&2; exit 1; }

# signature DATE: the entry's closing line.
signature() { printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1 00:00:00 UTC")"; }
entries=0 date=""
while IFS= read -r line; do
  if [[ "$line" =~ ^##\ ([0-9][0-9A-Za-z.+~-]*)\ -\ ([0-9]{4}-[0-9]{2}-[0-9]{2})$ ]]; then
    [[ -z "$date" ]] || signature "$date"
    [[ $entries -eq 0 ]] || echo
    printf 'libcusinfo (%s) unstable; urgency=medium\n\n' "${BASH_REMATCH[1]}"
    date=${BASH_REMATCH[2]} entries=$((entries + 1))
  elif [[ -n "$date" && "$line" =~ ^-\ (.*)$ ]]; then
    printf '  * %s\n' "${BASH_REMATCH[1]}"
  elif [[ -n "$date" && "$line" =~ ^\ \ (.*)$ ]]; then
    printf '    %s\n' "${BASH_REMATCH[1]}"
  fi
done <"$changelog"
[[ -n "$date" ]] || { echo "debian-changelog.sh: no entry \"## <version> - <date>\" in $changelog" >&2; exit 1; }
signature "$date"
