#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# tests/docs/lib.sh on pages written here: one that takes every kind of
# block, then one case a fault the page drivers must catch (a failing
# block, an unmarked skip, a block left untaken, ...), each with the one
# line it must print.
#   check-lib.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
. "$source_dir/tests/support/expect.sh"
rm -rf -- "$work"
# A checkout of its own: lib.sh takes the pages from beside it.
mkdir -p -- "$work/tests/docs"
cp -- "$source_dir/tests/docs/lib.sh" "$work/tests/docs/"

# A page of each kind of block; its driver checks what carried over.
cat >"$work/every.md" <<'EOF'
# A page

Set up:

```sh
mkdir -p "my dir" && cd "my dir"
export CARRIED="it's here"
echo "in ${PWD##*/}, [$UNSET_IN_BLOCK]"
```

Then write `conf/a.conf`:

```conf
A = "1"
```

and add:

~~~conf
B = "```"
~~~

It prints:

```
in my dir, []
```

Not run by the tests: it needs a device
and an hour.

```sh
flash-the-device
```

- A list item:

  ```sh
  echo "$CARRIED"
  ```
EOF
cat >"$work/every.sh" <<'EOF'
set -euo pipefail
. "$(dirname "$0")/tests/docs/lib.sh"
page_open every.md
out=$PWD/out
run_block >"$out"
file_block conf conf/a.conf
append_block conf conf/a.conf
shown_block
[[ "$(cat "$out")" == "$BLOCK" ]] || fail "not what ran"
skip_block
run_block >>"$out"
[[ "$BLOCK" == 'echo "$CARRIED"' ]] || fail "the list item's indentation kept"
[[ "$PWD" == */"my dir" ]] || fail "cd did not carry over"
page_close
printf '%s\n' "$(cat "$out")" "$(cat conf/a.conf)" "$(stat -c %a conf/a.conf)"
EOF
status=0
out=$(cd "$work" && umask 002 && bash every.sh 2>"$work/every.err") || status=$?
expect "every kind of block: status" 0 "$status"
expect "every kind of block: what ran, the file written, its mode" \
  "$(printf '%s\n' "every.md: 6 blocks: 2 run, 2 written, 1 shown, 1 not run" \
    "in my dir, []" "it's here" 'A = "1"' 'B = "```"' 600)" "$out"
expect "every kind of block: the block not run, and why" \
  "every.md:32: not run: it needs a device and an hour." "$(grep -F 'not run:' "$work/every.err")"

# A page run in part: the next block read, then a stop before it.
printf '%s\n' '```sh' 'true' '```' '' '```sh' 'echo two' '```' >"$work/part.md"
# shellcheck disable=SC2016 # the driver's own
printf '%s\n' 'set -euo pipefail' '. "$(dirname "$0")/tests/docs/lib.sh"' 'page_open part.md' 'run_block' \
  'next_block' 'page_stop "the rest elsewhere"' >"$work/part.sh"
status=0
out=$(cd "$work" && bash part.sh 2>/dev/null) || status=$?
expect "a page run in part: status" 0 "$status"
expect "a page run in part: the next block, then the stop" \
  "$(printf '%s\n' "echo two" "part.md:5: stopped before this block and 0 after it: the rest elsewhere")" "$out"

# shellcheck disable=SC2016 # the texts are the pages' and the drivers'
# The faults: NAME, the page, the driver's calls after page_open, the one
# line the driver must print last (its status must be 1). The drivers set no
# -e of their own: the block's comes from run_block.
cases=(
  "a failing command ends the block"
  $'Run:\n\n```sh\necho before\nfalse\necho after\n```\n'
  'run_block; fail "it went on"'
  "page.md:3: the block failed (status 1)"

  "a failing stage of a pipeline"
  $'```sh\nfalse | cat\n```'
  'run_block'
  "page.md:1: the block failed (status 1)"

  "a failing command in a function of the block"
  $'```sh\nf() { false; echo on; }\nf\n```'
  'run_block'
  "page.md:1: the block failed (status 1)"

  "an unmarked skip"
  $'Some text.\n\n```sh\nflash\n```'
  'skip_block'
  'page.md:3: skip_block: the paragraph before the block must start with "Not run by the tests:" and say why'

  "a skip marked in an earlier paragraph"
  $'Not run by the tests: a device.\n\nThen:\n\n```sh\nflash\n```'
  'skip_block'
  'page.md:5: skip_block: the paragraph before the block must start with "Not run by the tests:" and say why'

  "a mark above an earlier block"
  $'Not run by the tests: a device.\n```sh\nflash\n```\n```sh\nflash\n```'
  'skip_block; skip_block'
  'page.md:5: skip_block: the paragraph before the block must start with "Not run by the tests:" and say why'

  "a mark that says no reason"
  $'Not run by the tests:\n\n```sh\nflash\n```'
  'skip_block'
  'page.md:3: skip_block: "Not run by the tests:" says no reason'

  "a marked block run"
  $'Not run by the tests: a device.\n\n```sh\ntrue\n```'
  'run_block'
  "page.md:3: run_block: the paragraph before the block says it is not run by the tests"

  "an untaken block"
  $'```sh\ntrue\n```\n\n```sh\ntrue\n```\n\n```sh\ntrue\n```'
  'run_block; page_close'
  "page.md:5: page_close: this block and 1 after it were not taken"

  "no page_close"
  $'```sh\ntrue\n```'
  'run_block'
  "page.md: the driver ended without page_close"

  "a block of another language"
  $'```json\n{}\n```'
  'run_block'
  'page.md:1: run_block: the block is ```json, the driver expects ```sh'

  "more calls than blocks"
  $'```sh\ntrue\n```'
  'run_block; shown_block'
  "page.md: shown_block: no block left (the page has 1)"

  "a fence not closed"
  $'````sh\ntrue\n```'
  'page_close'
  "page.md:1: the block has no closing fence"

  "a stop with no block left"
  $'```sh\ntrue\n```'
  'run_block; page_stop "the rest"'
  "page.md:1: page_stop: no block left to stop before"

  "a check after a block fails"
  $'```sh\ntrue\n```'
  'run_block; fail "no record"'
  "page.md:1: no record"
)
for ((i = 0; i < ${#cases[@]}; i += 4)); do
  name=${cases[i]}
  printf '%s\n' "${cases[i + 1]}" >"$work/page.md"
  # shellcheck disable=SC2016 # the driver's own
  printf '%s\n' 'set -u' '. "$(dirname "$0")/tests/docs/lib.sh"' 'page_open page.md' \
    "${cases[i + 2]}" >"$work/driver.sh"
  status=0
  (cd "$work" && bash driver.sh >"$work/driver.out" 2>"$work/driver.err") || status=$?
  expect "$name: status" 1 "$status"
  expect "$name: what it says" "${cases[i + 3]}" "$(tail -n 1 "$work/driver.err")"
  absent "$name: nothing after the failing command" -xF -e after -e on "$work/driver.out"
done
finish
