# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Run by debian/rules: the substvar cxxruntime:Depends of LIBRARY. The
# library takes its C++ runtime (the nothrow new and delete) from the host
# program's libstdc++ and names it in no NEEDED entry, so dpkg-shlibdeps
# cannot see it: the version is the highest that libstdc++6's symbols file
# gives the runtime symbols LIBRARY uses.
#   sh debian/cxx-runtime.sh LIBRARY
set -eu
library=$1
symbols=$(dpkg-query --control-path "libstdc++6:${DEB_HOST_ARCH:?}" symbols)
# The library's undefined symbols, then the symbols file's lines.
version=$(LC_ALL=C readelf --dyn-syms -W "$library" | LC_ALL=C awk '
  FILENAME == "-" {if ($7 == "UND") {sub(/@.*/, "", $8); used[$8] = 1}; next}
  /^ / {name = $1; sub(/@.*/, "", name); if (name in used) print $2}' - "$symbols" | sort -V | tail -n 1)
if [ -z "$version" ]; then
  echo "debian/cxx-runtime.sh: $library uses no symbol of libstdc++6" >&2
  exit 1
fi
echo "cxxruntime:Depends=libstdc++6 (>= $version)"
