#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Checks the cusinfo tool's options against the library it is linked with.
#   check-tool.sh WORK_DIR CUSINFO [EMULATOR...]
set -u
work=$1 tool=$2
shift 2
emulator=("$@")
mkdir -p "$work"
# shellcheck source=../support/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
# run OPTION...: the tool's standard output in $work/out, its error output in
# $work/err (without the emulator's own lines), its exit code in $code.
run() {
  "${emulator[@]}" "$tool" "$@" </dev/null >"$work/out" 2>"$work/err.all"
  code=$?
  grep -v '^qemu:' "$work/err.all" >"$work/err"
}

run --raw
cp "$work/out" "$work/raw"
expect "--raw exits 0" 0 "$code"
expect "--raw writes 49 bytes" 49 "$(stat -c %s "$work/raw")"
expect "--raw ends in the zero byte" 00 "$(tail -c 1 "$work/raw" | od -An -tx1 | tr -d ' ')"
expect "--raw: bytes 12-15" 0000 "$(head -c 16 "$work/raw" | tail -c 4)"

run
expect "no option: the record's text first" "Customer information: $(head -c 48 "$work/raw")" "$(head -n 1 "$work/out")"
expect "no option: 8 field lines" 8 "$(grep -cE '^  (identifier [123]|zero field|text field [5-8]):' "$work/out")"
expect "no option: the key is not shown" 1 "$(grep -c 'Hash key: 16 bytes, not shown' "$work/out")"

run --key
expect "--key exits 0" 0 "$code"
expect "--key: 32 lower-case hex digits on one line" 1 "$(grep -cxE '[0-9a-f]{32}' "$work/out")"
expect "--key: nothing else" 33 "$(stat -c %s "$work/out")"

run --help
expect "--help exits 0" 0 "$code"
expect "--help prints usage" "usage: cusinfo [--raw | --key | --help]" "$(head -n 1 "$work/out")"

for bad in --bogus "--raw --key"; do
  # shellcheck disable=SC2086 # the second case is two words
  run $bad
  expect "'$bad' exits 2" 2 "$code"
  expect "'$bad': nothing on standard output" 0 "$(stat -c %s "$work/out")"
  expect "'$bad': usage on standard error" "usage: cusinfo [--raw | --key | --help]" "$(head -n 1 "$work/err")"
done

finish
