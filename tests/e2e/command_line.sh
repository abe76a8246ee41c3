#!/usr/bin/env bash
# The program's command line, run with no display: --help and --version
# answer on standard output with status 0; a wrong argument gets one line on
# standard error, naming it and pointing to --help, and status 2; a file
# that is not a session log, one line naming it, and status 2. None of them
# may try to open a window. Started without a display, the program says so
# in one line with the way to run it without a screen, and ends with status 1.
# Usage: command_line.sh BINARY VERSION
set -euo pipefail
binary=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the program with its arguments, no display and a time limit; leaves
# the exit status in $status and the output in $tmp/out and $tmp/err.
run() {
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 20 "$binary" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  set -e
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
[ "$(head -n 1 "$tmp/out")" = "Usage: quarkwell [OPTION]..." ] || fail "--help: no usage line"
for word in --help --version "right press" "arrow keys" space; do
  grep -qF -- "$word" "$tmp/out" || fail "--help does not mention '$word'"
done
[ ! -s "$tmp/err" ] || fail "--help wrote to standard error: $(cat "$tmp/err")"

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(cat "$tmp/out")" = "quarkwell $version" ] || fail "--version printed '$(cat "$tmp/out")'"
[ ! -s "$tmp/err" ] || fail "--version wrote to standard error: $(cat "$tmp/err")"

# Each case is its arguments, one a line; the last one is the wrong one.
for args in --bogus -h --help=1 "" $'--version\nscene.txt'; do
  mapfile -t argv <<<"$args"
  arg=${argv[-1]}
  run "${argv[@]}"
  [ "$status" -eq 2 ] || fail "'$arg': status $status, not 2"
  [ ! -s "$tmp/out" ] || fail "'$arg' wrote to standard output"
  # One newline, and it is the last byte.
  [ "$(wc -l <"$tmp/err")" -eq 1 ] && [ -z "$(tail -c 1 "$tmp/err")" ] ||
    fail "'$arg': standard error is not one line: $(cat "$tmp/err")"
  grep -qF -- "'$arg'" "$tmp/err" && grep -qF -- "--help" "$tmp/err" ||
    fail "'$arg': the message names neither it nor --help: $(cat "$tmp/err")"
done

# A lone argument is a session log to replay, checked before any window.
for file in scene.txt "$tmp"; do
  run "$file"
  [ "$status" -eq 2 ] || fail "'$file': status $status, not 2"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -qF -- "quarkwell: $file: " "$tmp/err" ||
    fail "'$file': not one line naming it: $(cat "$tmp/err")"
done

# No display: one line of the program's own, with the way without a screen.
for display in "" ":97"; do
  set +e
  env -u WAYLAND_DISPLAY DISPLAY="$display" timeout -s KILL 20 "$binary" >"$tmp/out" 2>"$tmp/err"
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "display '$display': status $status, not 1"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "^quarkwell: .*display.*xvfb-run -a" "$tmp/err" ||
    fail "display '$display': not the program's one line: $(cat "$tmp/err")"
done

# A help that cannot be written is a failure.
set +e
env -u DISPLAY timeout -s KILL 20 "$binary" --help >/dev/full 2>/dev/null
status=$?
set -e
[ "$status" -eq 1 ] || fail "--help to a full device: status $status, not 1"

if [ "$failures" -ne 0 ]; then
  echo "$failures command-line check(s) failed for $binary" >&2
  exit 1
fi
echo "command line of $binary: all checks pass"
