#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes for N seconds in all
# (default 60), shared evenly over every target or over the ones named:
#   events   the core's input events
#   log      the session log's reader
#   options  the command line
#   link     a link's fragment, inflated under the page's limit, and its log
#   session  the session's course with the keys of time, against its own log
# Each starts from its seed corpus, tests/fuzz/NAME_corpus, with the words
# of tests/fuzz/NAME.dict if there is one. New inputs go
# to build-fuzz/NAME-new, findings to build-fuzz/findings. Exits non-zero on
# a finding.
#   scripts/fuzz.sh [seconds] [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
all=(events log options link session)
seconds=${1:-60}
shift || true
targets=("${@:-${all[@]}}")
for name in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $name "* ]] || {
    echo "fuzz.sh: unknown target '$name' (${all[*]})" >&2
    exit 2
  }
done
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt "${#targets[@]}" ]; then
  echo "fuzz.sh: '$seconds' is not a whole number of seconds, at least one a target" >&2
  exit 2
fi
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DQUARKWELL_FUZZ=ON -DQUARKWELL_APP=OFF >/dev/null
# shellcheck disable=SC2046 # a target a word
cmake --build "$build" -j 2 --target $(printf 'quarkwell_%s_fuzz ' "${targets[@]}")

mkdir -p "$build/findings"
# fuzz NAME SECONDS
fuzz() {
  local name=$1 time=$2
  local log="$build/$name.log" new="$build/$name-new"
  # A link carries a deflated log in base64url: room for one of some size.
  local max_len=1024
  [ "$name" = link ] && max_len=4096
  # Words the target's inputs are made of, where it has them.
  local words=()
  [ -f "tests/fuzz/$name.dict" ] && words=(-dict="tests/fuzz/$name.dict")
  mkdir -p "$new"
  # One job only: the machine's cores are shared. A single input that runs
  # for more than 10 s counts as a finding too.
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/tests/fuzz/quarkwell_${name}_fuzz" -max_total_time="$time" -max_len="$max_len" \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/$name-" "${words[@]}" \
    "$new" "tests/fuzz/${name}_corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzing $name found a fault; the input is in $build/findings, the whole log in $log" >&2
    exit 1
  fi
  echo "$name:"
  grep -E "^Done|^stat::(number_of_executed_units|new_units_added)" "$log"
}
# The time shared out, the remainder to the last.
share=$((seconds / ${#targets[@]}))
for i in "${!targets[@]}"; do
  time=$share
  [ "$i" -eq $((${#targets[@]} - 1)) ] && time=$((seconds - share * (${#targets[@]} - 1)))
  fuzz "${targets[$i]}" "$time"
done
