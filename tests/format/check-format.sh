#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The layout the tree keeps, tracked or not (outside .git and build trees):
# every C++ file as .clang-format lays it out, and every file as the rules
# of .editorconfig say, read from it. Then the same check on a scratch tree
# with one planted fault in a file each rule covers, which it must name.
#   check-format.sh SOURCE_DIR CLANG_FORMAT WORK_DIR
set -u
src=$1 clang_format=$2 work=$3
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"

# sections ROOT: .editorconfig's sections as "GLOB<TAB>name=value" lines, in
# file order (later ones win); the lines before the first section as "-".
sections() {
  awk '/^[ \t]*([#;]|$)/ {next}
       /^\[.*\]$/ {glob = substr($0, 2, length($0) - 2); next}
       {gsub(/[ \t]*=[ \t]*/, "="); sub(/[ \t]+$/, ""); print (glob == "" ? "-" : glob) "\t" tolower($0)}' "$1/.editorconfig"
}
# covers GLOB FILE: 0 when the section GLOB covers FILE (./path), 1 when not,
# 2 for a glob it cannot read: it reads literal text, * (within one folder)
# and {a,b}, what this tree's file uses, rather than misread any other.
shopt -s extglob
covers() {
  local glob=$1 path=${2#./} pattern
  [[ ! "$glob" =~ [][?\\]|\*\*|\{[^}]*\{ ]] || return 2
  pattern=$glob
  while [[ "$pattern" =~ ^(.*)\{([^}]*)\}(.*)$ ]]; do
    pattern="${BASH_REMATCH[1]}@(${BASH_REMATCH[2]//,/|})${BASH_REMATCH[3]}"
  done
  if [[ "$glob" != */* ]]; then
    path=${path##*/}
  else
    pattern=${pattern#/}
    local slashes=${pattern//[^\/]/} path_slashes=${path//[^\/]/}
    [[ ${#slashes} -eq ${#path_slashes} ]] || return 1
  fi
  # shellcheck disable=SC2053 # the pattern is a glob on purpose
  [[ "$path" == $pattern ]]
}

# faults ROOT: one line per fault of the files below ROOT, "<rule> <file>[:<line>]".
faults() {
  local root=$1 file line glob rule
  (
    cd "$root" || exit 1
    mapfile -t files < <(find . \( -name .git -o -path ./build -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
      -o -type f -print | LC_ALL=C sort)
    mapfile -t rules < <(sections .)
    declare -A by_rule=()
    for file in "${files[@]}"; do
      declare -A props=()
      for line in "${rules[@]}"; do
        glob=${line%%$'\t'*} rule=${line#*$'\t'}
        case "$glob" in
          -) [[ "$rule" == root=true ]] || echo ".editorconfig: unknown preamble $rule" ;;
          *)
            covers "$glob" "$file"
            case $? in
              0) props[${rule%%=*}]=${rule#*=} ;;
              2) echo ".editorconfig: a glob the format test cannot read: [$glob]" ;;
            esac
            ;;
        esac
      done
      for rule in "${!props[@]}"; do
        by_rule["$rule=${props[$rule]}"]+="$file"$'\n'
      done
      unset props
    done
    for rule in "${!by_rule[@]}"; do
      mapfile -t covered < <(printf '%s' "${by_rule[$rule]}")
      case "$rule" in
        charset=utf-8)
          for file in "${covered[@]}"; do
            iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || echo "$rule $file"
          done
          ;;
        end_of_line=lf) places "$rule" $'\r' "${covered[@]}" ;;
        trim_trailing_whitespace=true) places "$rule" '[[:blank:]]$' "${covered[@]}" ;;
        indent_style=space) places "$rule" $'^\t' "${covered[@]}" ;;
        indent_style=tab) places "$rule" '^ ' "${covered[@]}" ;;
        insert_final_newline=true)
          for file in "${covered[@]}"; do
            [[ ! -s "$file" || "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" == 0a ]] || echo "$rule $file"
          done
          ;;
        # Nothing to hold: the C++ files' indenting is clang-format's.
        indent_style=unset | indent_size=*) ;;
        *) echo ".editorconfig: a rule the format test does not know: $rule" ;;
      esac
    done
    mapfile -t cxx < <(printf '%s\n' "${files[@]}" | grep -E '\.(cpp|h)$')
    if [[ ${#cxx[@]} -gt 0 ]]; then
      "$clang_format" --dry-run -Werror "${cxx[@]}" 2>&1 | sed -n 's/^\(\.\/[^:]*\):.*error:.*/clang-format \1/p' | sort -u
    fi
  ) | LC_ALL=C sort -u
}
# places RULE REGEX FILE...: the FILE:LINE places where REGEX matches.
places() {
  local rule=$1 regex=$2
  shift 2
  LC_ALL=C grep -nE -- "$regex" "$@" /dev/null | cut -d: -f1,2 | sed "s/^/$rule /"
}

expect "the tree as .editorconfig and .clang-format lay it out" "" "$(faults "$src" | head -n 10)"

# One fault a rule, in a file the rule covers (and a tab where a section
# allows it), on a scratch tree with the same two files of rules.
planted="$work/planted"
rm -rf "$planted" && mkdir -p "$planted"
cp "$src/.editorconfig" "$src/.clang-format" "$planted/"
# plant FILE CONTENT: CONTENT as printf's format.
# shellcheck disable=SC2059 # the content is the format
plant() { mkdir -p "$(dirname "$planted/$1")" && printf "$2" >"$planted/$1"; }
plant scripts/crlf.sh 'echo\r\n'
plant docs/no-newline.md 'text'
plant cmake/trailing.cmake 'set(x) \n'
plant cmake/trailing-tab.cmake 'set(x)\t\n'
plant tests/tab.py '\tpass\n'
plant contrib/pkg/pkg.mk 'all:\n  true\n'
plant contrib/pkg/Config.in 'config X\n  bool\n'
plant latin1.txt 'caf\351\n'
plant tests/provisioning/tabs.json '{\n\t"id": 1\n}\n'
plant tests/tabs.json '{\n\t"id": 1\n}\n'
plant src/bad.cpp 'int  x;\n'
expect "each planted fault named, and only those" "$(LC_ALL=C sort <<'FAULTS'
charset=utf-8 ./latin1.txt
clang-format ./src/bad.cpp
end_of_line=lf ./scripts/crlf.sh:1
indent_style=space ./tests/tab.py:1
indent_style=space ./tests/tabs.json:2
indent_style=tab ./contrib/pkg/Config.in:2
indent_style=tab ./contrib/pkg/pkg.mk:2
insert_final_newline=true ./docs/no-newline.md
trim_trailing_whitespace=true ./cmake/trailing-tab.cmake:1
trim_trailing_whitespace=true ./cmake/trailing.cmake:1
FAULTS
)" "$(faults "$planted")"
finish
