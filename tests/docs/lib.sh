# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Runs a page of the docs as its reader would: every fenced block, in page
# order, each taken by one call of its page driver
# (tests/docs/pages/<page>.sh), which checks after each block what the page
# promises. Sourced by the driver:
#   page_open PAGE          PAGE relative to the checkout's top, which
#                           becomes the current folder (the reader's start)
#   run_block [LANG]        the next block, ```LANG (default sh), eval'd in
#                           the driver's own shell under set -eo pipefail
#                           (cd and export carry over); stdin is /dev/null
#   file_block LANG PATH    the next block is a file the text has the reader
#                           write: written to PATH (a new file owner-only,
#                           an existing one keeps its mode)
#   append_block LANG PATH  likewise, appended to PATH
#   shown_block [LANG]      the next block shows output or an example (no
#                           LANG: a block without one); the driver checks it
#   skip_block              the next block is not run: only when the
#                           paragraph right before it starts with
#                           "Not run by the tests:" and says why
#   page_close              every block taken, in order; prints the counts
#   page_stop REASON        ends the page before its next block, saying so
#                           (a step that runs a page only in part)
#   next_block              prints the next block's text, taking nothing
#   fail MESSAGE            "PAGE:LINE: MESSAGE" (the current block), exit 1
# $BLOCK is the current block's text, $BLOCK_LINE the line of its opening
# fence, $BLOCK_LANG its language. A failure names the page and the line
# and exits 1. Call run_block as a command of its own (not as the condition
# of an if, || or &&, where the shell ignores set -e), and set no EXIT trap:
# lib.sh holds it (docs_at_exit CMD adds a command to it).
# Parsed in the C locale (only the parsing: the pages' text is UTF-8).

docs_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
docs_page=
docs_running=
docs_at_exit_cmds=()
docs_block_text=() docs_block_lang=() docs_block_line=() docs_block_note=()
docs_next=0
BLOCK='' BLOCK_LINE='' BLOCK_LANG=''
declare -gA docs_taken=()

docs_at_exit() { docs_at_exit_cmds+=("$1"); }

docs_on_exit() {
  local status=$? cmd
  if [[ -n "$docs_running" ]]; then
    docs_running=
    echo "$docs_page:$BLOCK_LINE: the block failed (status $status)" >&2
    status=1
  elif [[ -n "$docs_page" && "$status" -eq 0 ]]; then
    echo "$docs_page: the driver ended without page_close" >&2
    status=1
  fi
  for cmd in "${docs_at_exit_cmds[@]}"; do eval "$cmd" || true; done
  exit "$status"
}
trap docs_on_exit EXIT

# docs_error MESSAGE: the page (and the current block's line, if any).
docs_error() {
  echo "$docs_page${BLOCK_LINE:+:$BLOCK_LINE}: $*" >&2
  exit 1
}
fail() { docs_error "$@"; }

# The paragraph right before line N (blank lines between allowed), joined
# into one line; empty when a heading, a fence or the page's start comes
# first.
docs_paragraph_before() {
  local -n docs_lines=$1
  local i=$(($2 - 2)) end text=
  while ((i >= 0)) && [[ "${docs_lines[i]}" =~ ^[[:blank:]]*$ ]]; do i=$((i - 1)); done
  end=$i
  while ((i >= 0)) && ! [[ "${docs_lines[i]}" =~ ^[[:blank:]]*$ ]]; do
    [[ "${docs_lines[i]}" =~ ^[[:blank:]]*(\`\`\`|~~~|#) ]] && break
    i=$((i - 1))
  done
  ((i < end)) || return 0
  for ((i = i + 1; i <= end; i++)); do text+="${text:+ }${docs_lines[i]}"; done
  # The paragraph may be a list item's.
  text=${text#"${text%%[![:blank:]]*}"}
  [[ "$text" =~ ^([-*+]|[0-9]+[.\)])[[:blank:]]+(.*)$ ]] && text=${BASH_REMATCH[2]}
  printf '%s' "$text"
}

page_open() {
  [[ -z "$docs_page" ]] || docs_error "page_open $1: this page is still open (no page_close)"
  local file="$docs_top/$1" lines=() line n fence='' indent lang start body
  docs_page=$1 BLOCK_LINE=
  [[ -f "$file" ]] || docs_error "no such page in the checkout"
  mapfile -t lines <"$file"
  docs_block_text=() docs_block_lang=() docs_block_line=() docs_block_note=()
  docs_next=0 docs_taken=()
  local LC_ALL=C
  for ((n = 0; n < ${#lines[@]}; n++)); do
    line=${lines[n]}
    if [[ -z "$fence" ]]; then
      # An opening fence: three or more backticks or tildes, then the
      # language (the info string's first word).
      if [[ "$line" =~ ^([[:blank:]]*)(\`\`\`+|~~~+)[[:blank:]]*([^[:blank:]\`]*) ]]; then
        indent=${#BASH_REMATCH[1]} fence=${BASH_REMATCH[2]} lang=${BASH_REMATCH[3]}
        start=$((n + 1)) body=()
      fi
      continue
    fi
    # The closing fence: the same character, at least as long, nothing after.
    if [[ "$line" =~ ^[[:blank:]]*(\`\`\`+|~~~+)[[:blank:]]*$ && "${BASH_REMATCH[1]:0:1}" == "${fence:0:1}" &&
      ${#BASH_REMATCH[1]} -ge ${#fence} ]]; then
      local text
      text=$(printf '%s\n' "${body[@]}")
      [[ ${#body[@]} -gt 0 ]] || text=
      docs_block_text+=("$text") docs_block_lang+=("$lang") docs_block_line+=("$start")
      docs_block_note+=("$(docs_paragraph_before lines "$start")")
      fence=
      continue
    fi
    # The block's lines, less the fence's own indentation.
    local k=0
    while ((k < indent)) && [[ "${line:k:1}" == " " ]]; do k=$((k + 1)); done
    body+=("${line:k}")
  done
  [[ -z "$fence" ]] || { BLOCK_LINE=$start docs_error "the block has no closing fence"; }
  cd "$docs_top"
}

# docs_take WHAT LANG: makes the next block current; it must be ```LANG.
docs_take() {
  local what=$1 want=$2 i=$docs_next
  [[ -n "$docs_page" ]] || { echo "$what: no page open (page_open first)" >&2; exit 1; }
  BLOCK_LINE=
  ((i < ${#docs_block_text[@]})) || docs_error "$what: no block left (the page has ${#docs_block_text[@]})"
  BLOCK=${docs_block_text[i]} BLOCK_LINE=${docs_block_line[i]} BLOCK_LANG=${docs_block_lang[i]}
  docs_next=$((i + 1))
  [[ "$BLOCK_LANG" == "$want" ]] ||
    docs_error "$what: the block is \`\`\`$BLOCK_LANG, the driver expects \`\`\`$want"
  [[ "$what" == skip_block || "${docs_block_note[i]}" != "Not run by the tests:"* ]] ||
    docs_error "$what: the paragraph before the block says it is not run by the tests"
  docs_taken[$what]=$((${docs_taken[$what]:-0} + 1))
}

run_block() {
  docs_take run_block "${1-sh}"
  local saved
  saved=$(set +o)
  echo "--- $docs_page:$BLOCK_LINE" >&2
  # As typed in a terminal: no -u (an unset variable expands to nothing),
  # but any failing command ends the block.
  set +u
  set -eo pipefail
  docs_running=1
  eval "$BLOCK" </dev/null
  docs_running=
  eval "$saved"
}

# docs_write PATH TEXT [>>]: a new file owner-only, whatever the umask.
docs_write() {
  local path=$1 text=$2
  mkdir -p -- "$(dirname -- "$path")"
  if [[ ! -e "$path" ]]; then
    (umask 077 && : >"$path")
    chmod 0600 -- "$path"
  fi
  if [[ "${3:-}" == ">>" ]]; then
    printf '%s\n' "$text" >>"$path"
  else
    printf '%s\n' "$text" >"$path"
  fi
}

file_block() {
  [[ $# -eq 2 ]] || docs_error "file_block LANG PATH: $# arguments"
  docs_take file_block "$1"
  docs_write "$2" "$BLOCK"
}

append_block() {
  [[ $# -eq 2 ]] || docs_error "append_block LANG PATH: $# arguments"
  docs_take append_block "$1"
  docs_write "$2" "$BLOCK" ">>"
}

# shellcheck disable=SC2120 # no LANG: a block without one
shown_block() { docs_take shown_block "${1-}"; }

skip_block() {
  docs_take skip_block "${docs_block_lang[docs_next]-}"
  local note=${docs_block_note[docs_next - 1]}
  [[ "$note" == "Not run by the tests:"* ]] ||
    docs_error "skip_block: the paragraph before the block must start with \"Not run by the tests:\" and say why"
  local why=${note#Not run by the tests:}
  [[ "$why" =~ [^[:blank:]] ]] || docs_error "skip_block: \"Not run by the tests:\" says no reason"
  echo "$docs_page:$BLOCK_LINE: not run:$why" >&2
}

page_close() {
  BLOCK_LINE=
  local total=${#docs_block_text[@]}
  ((docs_next == total)) ||
    BLOCK_LINE=${docs_block_line[docs_next]} docs_error "page_close: this block and $((total - docs_next - 1)) after it were not taken"
  echo "$docs_page: $total blocks: ${docs_taken[run_block]:-0} run," \
    "$((${docs_taken[file_block]:-0} + ${docs_taken[append_block]:-0})) written," \
    "${docs_taken[shown_block]:-0} shown, ${docs_taken[skip_block]:-0} not run"
  docs_page='' BLOCK='' BLOCK_LINE='' BLOCK_LANG=''
}

page_stop() {
  local total=${#docs_block_text[@]}
  ((docs_next < total)) || docs_error "page_stop: no block left to stop before"
  BLOCK_LINE=${docs_block_line[docs_next]}
  echo "$docs_page:$BLOCK_LINE: stopped before this block and $((total - docs_next - 1)) after it: $*"
  docs_page='' BLOCK='' BLOCK_LINE='' BLOCK_LANG=''
}

next_block() {
  ((docs_next < ${#docs_block_text[@]})) || docs_error "next_block: no block left"
  printf '%s\n' "${docs_block_text[docs_next]}"
}
