# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# package_vars TREE TOPDIR VARS [BR2_NAME=VALUE...]: the package's variables
# as Buildroot would set them for that configuration (printvars.mk), with the
# external tree at TREE and Buildroot's top directory TOPDIR; string options
# are given bare and quoted here as Buildroot's .config quotes them. Make's
# own errors go to standard error. Sourced.
package_vars() {
  local tree=$1 topdir=$2 vars=$3 config=() setting here
  shift 3
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  for setting in "$@"; do
    case "$setting" in
      *=y | *=) config+=("$setting") ;;
      *) config+=("${setting%%=*}=\"${setting#*=}\"") ;;
    esac
  done
  make -s --no-print-directory -C "$topdir" -f "$here/printvars.mk" \
    "PACKAGE_MK=$tree/package/libcusinfo/libcusinfo.mk" "TOPDIR=$topdir" "BR2_EXTERNAL_CUSINFO_PATH=$tree" \
    "VARS=$vars" BR2_PACKAGE_LIBCUSINFO=y "${config[@]}"
}
