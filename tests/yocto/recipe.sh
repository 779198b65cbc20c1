# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Reading the layer's recipe as bitbake would for the simple assignments the
# tests need; no bitbake is run. Sourced.

# recipe_file LAYER: the libcusinfo recipe (libcusinfo_<version>.bb).
recipe_file() {
  local found=("$1"/recipes-*/libcusinfo/libcusinfo_*.bb)
  [[ ${#found[@]} -eq 1 && -f "${found[0]}" ]] || { echo "recipe_file: not one recipe in $1" >&2; return 1; }
  echo "${found[0]}"
}
# recipe_var RECIPE NAME: the value of NAME = "...", with its continuation
# lines joined and blanks squeezed.
recipe_var() {
  awk -v name="$2" '
    !open && index($0, name " = \"") == 1 { open = 1; $0 = substr($0, length(name) + 5) }
    open { line = $0; sub(/\\$/, "", line); value = value " " line
           if ($0 !~ /\\$/) { open = 0; sub(/"[^"]*$/, "", value); print value; exit } }
  ' "$1" | xargs
}
# recipe_function RECIPE NAME: the body of the shell function NAME() { ... }.
recipe_function() {
  awk -v head="$2() {" '$0 == head { open = 1; next } open && $0 == "}" { exit } open' "$1"
}
# expand_vars TEXT NAME=VALUE...: TEXT with each ${NAME} replaced by VALUE;
# a ${...} left over fails.
expand_vars() {
  local text=$1 pair
  shift
  for pair in "$@"; do
    text=${text//"\${${pair%%=*}}"/"${pair#*=}"}
  done
  if [[ "$text" == *"\${"* ]]; then
    echo "expand_vars: unexpanded in: $(grep -o "\\\${[^}]*}" <<<"$text" | sort -u | xargs)" >&2
    return 1
  fi
  printf '%s\n' "$text"
}
