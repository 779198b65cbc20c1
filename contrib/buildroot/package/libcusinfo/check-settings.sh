#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The package's settings, checked before Buildroot builds anything; every
# message names the setting. Run by libcusinfo.mk:
#   check-settings.sh --tree EXTERNAL_TREE [--users-table FILE]... [--passwd FILE]...
#     NAME=VALUE... <PACKAGES_USERS
# A setting is told by its name's end: _SITE (a URL) and _OVERRIDE_SRCDIR (one
# of them set; git tracks the overridden tree's files, since its build copy takes
# them), _PROVISIONING (empty: the development values, with a
# warning; else a readable regular file outside the external tree, symbolic
# links resolved), _OWNER and _GROUP (a name: [a-z_][a-z0-9_-]*, at most 32
# characters; numeric ids are refused), _MODE (0?[0-7]{3}: no set-id or
# sticky bit). The owner is root or a user the image gets: from a users
# table (packages' USERS on standard input, BR2_ROOTFS_USERS_TABLES) or the
# /etc/passwd of the skeleton or an overlay.
set -u
tree="" tables=() passwd=() settings=() status=0
while (($#)); do
  case $1 in
    --tree) tree=$2 && shift 2 ;;
    --users-table) tables+=("$2") && shift 2 ;;
    --passwd) passwd+=("$2") && shift 2 ;;
    *) settings+=("$1") && shift ;;
  esac
done
users=$(cat - "${tables[@]}" | awk '$1 !~ /^(#|$)/ {print $1}'
  cat "${passwd[@]}" /dev/null | cut -d: -f1)
bad() { echo "libcusinfo: $1: $2" >&2 && status=1; }
declare -A value=()
for setting in "${settings[@]}"; do value[${setting%%=*}]=${setting#*=}; done

for setting in "${settings[@]}"; do
  name=${setting%%=*} v=${setting#*=}
  case $name in
    *_OVERRIDE_SRCDIR)
      if [[ -n "$v" ]] && ! git -C "$v" ls-files --error-unmatch CMakeLists.txt >/dev/null 2>&1; then
        bad "$name" "git tracks no CMakeLists.txt in $v (or refuses the tree): its build copy takes the files git tracks"
      fi ;;
    *_SITE)
      if [[ -z "$v" && -z "${value[LIBCUSINFO_OVERRIDE_SRCDIR]:-}" ]]; then
        bad "$name" "empty: set it to where the release tarball lies (file:///srv/releases), or set LIBCUSINFO_OVERRIDE_SRCDIR in local.mk to a checkout"
      elif [[ -n "$v" && "$v" != *://* ]]; then
        bad "$name" "\"$v\" is no URL (a folder: file:///srv/releases)"
      fi ;;
    *_PROVISIONING)
      real=$(realpath -e -- "$v" 2>/dev/null)
      tree_real=$(realpath -e -- "$tree")
      if [[ -z "$v" ]]; then
        echo "WARNING: libcusinfo: $name is empty: the library gets the development values (provisioning/development.json), not a product's" >&2
      elif [[ "$v" == *[[:space:]]* ]]; then
        bad "$name" "\"$v\" holds a blank: Buildroot takes paths as words"
      elif [[ -z "$real" || ! -f "$real" || ! -r "$real" ]]; then
        bad "$name" "$v is no readable regular file"
      elif [[ "$real" == "$tree_real" || "$real" == "$tree_real"/* ]]; then
        bad "$name" "$v lies in the external tree $tree: keep the key out of version control"
      fi ;;
    *_OWNER | *_GROUP)
      if [[ ! "$v" =~ ^[a-z_][a-z0-9_-]{0,31}$ ]]; then
        bad "$name" "\"$v\" is no user or group name ([a-z_][a-z0-9_-]*, at most 32 characters)"
      elif [[ "$name" == *_OWNER && "$v" != root ]] && ! grep -qxF -- "$v" <<<"$users"; then
        bad "$name" "no user \"$v\" in the image: root, or a user of a users table (a package's USERS, BR2_ROOTFS_USERS_TABLES) or of the skeleton's or an overlay's /etc/passwd"
      fi ;;
    *_MODE)
      [[ "$v" =~ ^0?[0-7]{3}$ ]] || bad "$name" "\"$v\" is no mode such as 0640 (three octal digits, no set-id or sticky bit)" ;;
  esac
done
exit "$status"
