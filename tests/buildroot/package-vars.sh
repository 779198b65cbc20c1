# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# package_vars TREE TOPDIR VARS [NAME=VALUE...]: the package's variables as
# Buildroot would set them for that configuration while it builds
# (printvars.mk, BR_BUILDING=y unless a BR_BUILDING= setting says otherwise),
# with the external tree at TREE and Buildroot's top directory TOPDIR;
# BR2_ string options are given bare and quoted here as Buildroot's .config
# quotes them. Make's own errors go to standard error.
# package_run TREE TOPDIR NAMES [NAME=VALUE...]: runs the package's commands
# or hooks named in NAMES (e.g. LIBCUSINFO_INSTALL_STAGING_CMDS) as
# Buildroot's steps do, with the same settings.
# exit_unless_buildroot_paths PATH...: exits 77 (ctest: skipped), saying
# why, when a path holds a blank or a character the shell reads (parentheses,
# quotes ...): Buildroot takes paths as make words and puts them into its
# shell recipes unquoted, so it cannot work there. Sourced.
exit_unless_buildroot_paths() {
  local path
  for path in "$@"; do
    if [[ "$path" == *[![:alnum:]/._+-]* ]]; then
      echo "skipped: Buildroot cannot take this path (a blank or a shell character): $path"
      exit 77
    fi
  done
}

package_vars() {
  local tree=$1 topdir=$2 vars=$3
  shift 3
  _package_make "$tree" "$topdir" "VARS=$vars" all "$@"
}
package_run() {
  local tree=$1 topdir=$2 names=$3
  shift 3
  _package_make "$tree" "$topdir" "RUN=$names" run "$@"
}
_package_make() {
  local tree=$1 topdir=$2 what=$3 goal=$4 config=() setting here
  shift 4
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  for setting in "$@"; do
    case "$setting" in
      *=y | *= | [!B]* | B[!R]* | BR[!2]*) config+=("$setting") ;;
      *) config+=("${setting%%=*}=\"${setting#*=}\"") ;;
    esac
  done
  make -s --no-print-directory -C "$topdir" -f "$here/printvars.mk" "TOPDIR=$topdir" \
    "BR2_EXTERNAL_CUSINFO_PATH=$tree" "$what" BR_BUILDING=y BR2_PACKAGE_LIBCUSINFO=y "${config[@]}" "$goal"
}
