#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Checks the cusinfo tool's options against the fixture library it is linked
# with (never the product library: no product key reaches the build tree),
# and that the record's identifiers are those of the fixture's file, in
# upper-case hex.
#   check-tool.sh WORK_DIR CUSINFO FIXTURE_JSON VERSION [EMULATOR...]
# EMULATOR: the target's, or valgrind's memcheck (an error is exit code 99).
# Collects failures on purpose (no set -e): every check reports.
set -u
work=$1 tool=$2 fixture=$3 version=$4
shift 4
emulator=("$@")
mkdir -p "$work"
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# shellcheck source=../support/key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/key.sh"
# run OPTION...: the tool's standard output in $work/out, its error output in
# $work/err (without the emulator's own lines), its exit code in $code.
run() {
  "${emulator[@]}" "$tool" "$@" </dev/null >"$work/out" 2>"$work/err.all"
  code=$?
  grep -v '^qemu:' "$work/err.all" >"$work/err"
}
key=$(key_of "$fixture") || { fail "no key read from $fixture"; finish; }
header=$(provisioned "$fixture")

run --raw
cp "$work/out" "$work/raw"
expect "--raw exits 0" 0 "$code"
expect "--raw writes 49 bytes" 49 "$(stat -c %s "$work/raw")"
expect "--raw ends in the zero byte" 00 "$(tail -c 1 "$work/raw" | od -An -tx1 | tr -d ' ')"
slice() { head -c "$(($1 + $2))" "$work/raw" | tail -c "$2"; }
# id N: identifier N of the fixture file as the reader takes it (a string of
# hex digits or a decimal integer), in upper-case hex as the record shows it.
id() { printf '%04X' "$(sed -n "s/^#define CUSIF_PROV_ID$1 //p" <<<"$header")"; }
for n in 1 2 3; do
  expect "identifier $n from the provisioning file, upper-case hex" "$(id "$n")" "$(slice $((4 * n - 4)) 4)"
done
expect "the zero field" 0000 "$(slice 12 4)"

# What the tool shows without an option, as a reader sees it, stated here
# (the tool's own table, tools/RecordLayout.cmake, is what is checked).
run
expect "no option exits 0" 0 "$code"
printf '%s\n' "Customer information: $(slice 0 48)" \
  "  identifier 1: $(slice 0 4)" \
  "  identifier 2: $(slice 4 4)" \
  "  identifier 3: $(slice 8 4)" \
  "  zero field:   $(slice 12 4)" \
  "  text field 5: \"$(slice 16 8)\"" \
  "  text field 6: \"$(slice 24 8)\"" \
  "  text field 7: \"$(slice 32 8)\"" \
  "  text field 8: \"$(slice 40 8)\"" \
  "Hash key: 16 bytes, not shown (cusinfo --key prints it)." >"$work/want"
expect "no option: the record and every field, exactly" "$(cat "$work/want")" "$(cat "$work/out")"
shown=""
for ((i = 0; i + 8 <= ${#key}; i += 2)); do
  if grep -qiF "${key:i:8}" "$work/out"; then shown="${key:i:8}"; fi
done
expect "no option: no part of the key" "" "$shown"

run --key
expect "--key exits 0" 0 "$code"
expect "--key: the key as 32 lower-case hex digits" "$key" "$(cat "$work/out")"
expect "--key: nothing else" 33 "$(stat -c %s "$work/out")"

usage="usage: cusinfo [--raw | --key | --version | --help]
  (no option)    print the customer-information record and its fields
  --raw          write the 49 record bytes to standard output
  --key          print the 16-byte hash key as 32 hex digits
  --version      print the version
  -h, --help     print this help
exit codes: 0 done, 1 the output could not be written, 2 usage"
for help in --help -h; do
  run "$help"
  expect "$help exits 0" 0 "$code"
  expect "$help: the whole help" "$usage" "$(cat "$work/out")"
done
run --version
expect "--version exits 0" 0 "$code"
expect "--version: exactly one line" "$(printf 'cusinfo %s\n' "$version" | od -An -tx1)" "$(od -An -tx1 "$work/out")"

# Each case is a list of arguments as a shell writes it ('' an empty one).
words=()
for bad in --bogus "--raw --key" -x "''"; do
  eval "words=($bad)"
  run "${words[@]}"
  expect "cusinfo $bad: exits 2" 2 "$code"
  expect "cusinfo $bad: nothing on standard output" 0 "$(stat -c %s "$work/out")"
  expect "cusinfo $bad: usage on standard error" "$usage" "$(cat "$work/err")"
done

# Output that cannot be written is a failure, not a success; a reader that
# goes away ends the tool as it ends other Unix tools, by SIGPIPE, silently.
# A booted system has its own /dev/full and pipes, which the emulator's
# wrapper does not reach.
if [[ "${emulator[*]}" != *malta-run.sh* ]]; then
  for view in "" --raw --key; do
    # A pipe whose reader is gone before the tool starts: the FIFO is opened
    # for reading and writing (no wait), then its only reader is closed.
    rm -f "$work/pipe" && mkfifo "$work/pipe"
    exec {reader}<>"$work/pipe"
    exec {writer}>"$work/pipe"
    exec {reader}<&-
    "${emulator[@]}" "$tool" ${view:+"$view"} </dev/null 1>&"$writer" 2>"$work/err.all"
    echo "$?" >"$work/code"
    exec {writer}>&-
    expect "'cusinfo $view' into a closed pipe dies of SIGPIPE, silently" "141" \
      "$(cat "$work/code")$(grep -v '^qemu:' "$work/err.all")"
  done
  for view in "" --raw --key; do
    "${emulator[@]}" "$tool" ${view:+"$view"} </dev/null >/dev/full 2>"$work/err.all"
    code=$?
    expect "'cusinfo $view' to a full disk exits 1" 1 "$code"
    expect "'cusinfo $view' to a full disk says so" "cusinfo: cannot write the output" "$(grep -v '^qemu:' "$work/err.all")"
  done
  # Unbuffered, so that the first write fails and the final flush has
  # nothing left to fail on (stdbuf reaches programs on the host only).
  if [[ ${#emulator[@]} -eq 0 ]]; then
    for view in "" --raw --key; do
      # stdbuf preloads its library: an ASan build must not insist on being first.
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        stdbuf -o0 "$tool" ${view:+"$view"} </dev/null >/dev/full 2>"$work/err"
      expect "'cusinfo $view', unbuffered, to a full disk exits 1" "1 cusinfo: cannot write the output" \
        "$? $(cat "$work/err")"
    done
  fi
fi
rm -f "$work/out" "$work/raw" "$work/want" "$work/pipe"
finish
