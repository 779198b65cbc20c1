# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The owner, group, mode and provisioning settings as Buildroot's package and
# Yocto's recipe check them, by one rule: one table of cases for the tests
# of both. Sourced.
#
# device_setting_cases: lines WHAT|OWNER|GROUP|MODE|PROVISIONING|BAD, BAD the
# setting refused (OWNER, GROUP, MODE, PROVISIONING) or "-" when all pass.
# PROVISIONING is a kind of file that provisioning_file makes.
device_setting_cases() {
  cat <<'CASES'
the defaults, a product file|root|cusinfo|0640|product|-
no provisioning file (the development values)|root|cusinfo|0640|-|-
three digits, names with - and _|app-user|app_readers|640|product|-
group root|root|root|0600|product|-
a name of 32 characters|root|abcdefghijklmnopqrstuvwxyz_01234|0640|product|-
a name of 33 characters|root|abcdefghijklmnopqrstuvwxyz_012345|0640|product|GROUP
a numeric owner|0|cusinfo|0640|product|OWNER
a numeric group|root|1000|0640|product|GROUP
an owner in upper case|Root|cusinfo|0640|product|OWNER
a group in upper case|root|Cusinfo|0640|product|GROUP
a group that starts with a digit|root|1readers|0640|product|GROUP
an owner with a colon|root:root|cusinfo|0640|product|OWNER
no owner|-|cusinfo|0640|product|OWNER
no group|root|-|0640|product|GROUP
two groups|root|cusinfo video|0640|product|GROUP
a set-uid mode|root|cusinfo|4755|product|MODE
five digits|root|cusinfo|06400|product|MODE
a digit that is not octal|root|cusinfo|0680|product|MODE
a symbolic mode|root|cusinfo|rw-r-----|product|MODE
no mode|root|cusinfo|-|product|MODE
a provisioning file that does not exist|root|cusinfo|0640|missing|PROVISIONING
a provisioning folder|root|cusinfo|0640|folder|PROVISIONING
a provisioning file no one may read|root|cusinfo|0640|unreadable|PROVISIONING
a provisioning file in the tree|root|cusinfo|0640|in-tree|PROVISIONING
a link outside the tree to a file in it|root|cusinfo|0640|link-into-tree|PROVISIONING
a file in the tree through a link to the tree|root|cusinfo|0640|through-tree-link|PROVISIONING
a link outside the tree to a file outside|root|cusinfo|0640|link-outside|-
CASES
}

# provisioning_file KIND TREE DIR: the path for a PROVISIONING kind of the
# table, made below DIR (outside TREE) or in TREE, the layer or external
# tree; empty for "-". Returns 1 for a kind this user cannot make (root
# reads every file).
provisioning_file() {
  local kind=$1 tree=$2 dir=$3
  mkdir -p "$dir"
  case $kind in
    -) return 0 ;;
    product) echo '{}' >"$dir/product.json" ;;
    missing) rm -f "$dir/missing.json" ;;
    folder) mkdir -p "$dir/folder.json" ;;
    unreadable)
      ((EUID != 0)) || return 1
      echo '{}' >"$dir/unreadable.json" && chmod 000 "$dir/unreadable.json" ;;
    in-tree) echo '{}' >"$tree/in-tree.json" && echo "$tree/in-tree.json" && return 0 ;;
    link-into-tree) echo '{}' >"$tree/in-tree.json" && ln -sfn "$tree/in-tree.json" "$dir/link-into-tree.json" ;;
    through-tree-link)
      echo '{}' >"$tree/in-tree.json" && ln -sfn "$tree" "$dir/tree-link" && echo "$dir/tree-link/in-tree.json" && return 0 ;;
    link-outside) echo '{}' >"$dir/product.json" && ln -sfn product.json "$dir/link-outside.json" ;;
    *) echo "provisioning_file: no kind $kind" >&2 && return 1 ;;
  esac
  echo "$dir/$kind.json"
}
