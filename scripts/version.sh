#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Prints the project's version, the one source of it: the VERSION of
# project(CusInfo ...) in CMakeLists.txt, however the call is spelt (any
# case, spread over lines, with comments). Fails, printing nothing, when
# there is none. Used by release.sh and the tests of the version, the
# Buildroot package and the Yocto layer (the package's .mk states its
# version itself).
#   scripts/version.sh [CMAKELISTS]   (default: this checkout's; - reads standard input)
set -euo pipefail
file=${1:-$(dirname "$0")/../CMakeLists.txt}
LC_ALL=C awk '
  { sub(/#.*/, ""); text = text " " $0 }
  END {
    if (!match(tolower(text), /(^|[^a-z0-9_])project[ \t]*\([ \t]*cusinfo[ \t)][^)]*\)/)) exit 1
    call = substr(text, RSTART, RLENGTH)
    if (!match(call, /[ \t]VERSION[ \t]+[0-9]+(\.[0-9]+)*[ \t)]/)) exit 1
    version = substr(call, RSTART, RLENGTH)
    sub(/^[ \t]VERSION[ \t]+/, "", version)
    sub(/[ \t)]$/, "", version)
    print version
  }' "$file"
