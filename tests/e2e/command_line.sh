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
for word in --help --version --link "right press" "arrow keys" space; do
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

# Replays, opened worlds and traces: what cannot be followed is one line and
# status 2, with no file left behind or changed.
log="$(dirname "$0")/../web/desktop_session.qwl"  # 240 ticks
printf 'unchanged' >"$tmp/kept.csv"
# A log that starts from a world of no particles whose mode byte (after the
# 29-byte header, the kind, count and selection) is 9.
head -c 29 "$log" >"$tmp/world.qwl"
printf 'W\0\0\0\0\377\377\377\377\11' >>"$tmp/world.qwl"
head -c 56 /dev/zero >>"$tmp/world.qwl"
printf '\2\0' | dd of="$tmp/world.qwl" bs=1 seek=8 conv=notrunc status=none
# Logs a link cannot carry: one of 64 MiB and a byte (its header, then ticks
# without an end), and one of 200 000 motions to random places, which no
# deflate makes shorter than the 2 000 000 characters a page opens.
{
  head -c 29 "$log"
  head -c $((64 * 1024 * 1024 - 28)) /dev/zero | tr '\0' t
} >"$tmp/large.qwl"
{
  head -c 29 "$log"
  perl -e 'srand(1); print "m", pack("V2", rand(2**32), rand(2**32)) for 1 .. 200000'
} >"$tmp/random.qwl"
while IFS='|' read -r says args; do
  read -r -a argv <<<"$args"
  run "${argv[@]}"
  [ "$status" -eq 2 ] || fail "'$args': status $status, not 2"
  [ ! -s "$tmp/out" ] || fail "'$args' wrote to standard output"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -qF -- "$says" "$tmp/err" ||
    fail "'$args': not one line saying '$says': $(cat "$tmp/err")"
done <<EOF2
no tick 241: the log has 240 ticks|--replay $log --headless --at 241
no tick 9999999999|--from $log --at 9999999999
'--at' needs a tick|--replay $log --headless --at -1
'--at' needs a tick|--from $log --at 1e3
'--at' needs '--from FILE' or|--replay $log --at 3
unknown scene 'nope'|--scene nope
scene count 0 is not between 1 and 100000|--scene gas:0
scene count 100001 is not between 1 and 100000|--scene gas:100001
'--from' and '--replay' cannot be used together|--from $log --replay $log
'--scene' and '--from' cannot be used together|--from $log --scene orbit
'--trace' needs '--replay FILE --headless'|--replay $log --trace $tmp/kept.csv
cannot write the trace|--replay $log --headless --trace $tmp/no/dir/t.csv
byte 38: mode 9|--replay $tmp/world.qwl --headless
byte 38: mode 9|--from $tmp/world.qwl
byte 38: mode 9|--link $tmp/world.qwl
No such file or directory|--link $tmp/none.qwl
large.qwl: 67108865 bytes, more than the 67108864 a page holds|--link $tmp/large.qwl
more than the 2000000 a page opens; share the file instead|--link $tmp/random.qwl
'--link' and '--replay' cannot be used together|--link $log --replay $log
'--base' needs '--link LOG'|--base http://127.0.0.1:8000/ --replay $log
'--base' needs an address such as http://host/page.html|--link $log --base http://h/#x
EOF2
[ "$(cat "$tmp/kept.csv")" = unchanged ] || fail "a refused command changed a file"
[ ! -e "$tmp/kept.csv.part" ] || fail "a refused trace left its temporary file"

# A trace: a header and a line a tick, put in place whole.
run --replay "$log" --headless --trace "$tmp/trace.csv" --at 120
[ "$status" -eq 0 ] || fail "--trace: status $status: $(cat "$tmp/err")"
[ "$(head -n 1 "$tmp/trace.csv")" = \
  "tick,time_s,particles,energy,selected_x,selected_y,selected_vel_x,selected_vel_y" ] ||
  fail "--trace: header '$(head -n 1 "$tmp/trace.csv")'"
[ "$(wc -l <"$tmp/trace.csv")" -eq 121 ] || fail "--trace: $(wc -l <"$tmp/trace.csv") lines, not 121"
grep -q '^120,2\.400,[0-9]*,' "$tmp/trace.csv" || fail "--trace: no line of tick 120 at 2.4 s"
[ ! -e "$tmp/trace.csv.part" ] || fail "--trace left its temporary file"

# A link: one line on standard output, the base as given and the log's
# fragment (the page's tests open it and inflate it back to the log).
for base in "" file:///home/me/quarkwell.html; do
  run --link "$log" ${base:+--base "$base"}
  [ "$status" -eq 0 ] && [ ! -s "$tmp/err" ] || fail "--link '$base': status $status: $(cat "$tmp/err")"
  [ "$(wc -l <"$tmp/out")" -eq 1 ] && grep -qE "^${base:-http://127.0.0.1:8000/}#log=a[A-Za-z0-9_-]+\$" "$tmp/out" ||
    fail "--link '$base' printed: $(cat "$tmp/out")"
done
# A log cut short gets its warning, and its link.
head -c 300 "$log" >"$tmp/cut.qwl"
run --link "$tmp/cut.qwl"
[ "$status" -eq 0 ] && grep -q "^quarkwell: warning: .*cut.qwl: " "$tmp/err" && grep -q '#log=a' "$tmp/out" ||
  fail "--link of a log cut short: status $status: $(cat "$tmp/err")"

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

# A help or a link that cannot be written is a failure.
for args in --help "--link $log"; do
  set +e
  env -u DISPLAY timeout -s KILL 20 "$binary" $args >/dev/full 2>/dev/null
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$args to a full device: status $status, not 1"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures command-line check(s) failed for $binary" >&2
  exit 1
fi
echo "command line of $binary: all checks pass"
