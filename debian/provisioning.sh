# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Run by debian/rules before the configure: which provisioning file the
# packages take (CUSINFO_PROVISIONING, or the development file), and, for a
# product file, that the key stays private. The build tree, debian/ and the
# packages (written beside the source tree) hold it, so the folder the
# packages go to must lie in one that others cannot enter.
set -eu
file=${CUSINFO_PROVISIONING:-}
if [ -z "$file" ]; then
  echo "libcusinfo: CUSINFO_PROVISIONING is not set: the packages hold the development values"
  exit 0
fi
if [ ! -f "$file" ]; then
  echo "libcusinfo: CUSINFO_PROVISIONING=$file is no file" >&2
  exit 1
fi
dir=$(realpath ..)
while [ -n "$(find "$dir" -maxdepth 0 -perm /011)" ]; do
  if [ "$dir" = / ]; then
    echo "libcusinfo: the packages, holding the key, would be written to $(realpath ..), which" \
      "others can enter: build in a folder of its own (chmod 0700 on it or a folder above)" >&2
    exit 1
  fi
  dir=$(dirname "$dir")
done
echo "libcusinfo: the product values of $file (kept private in $dir)"
