#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes for N seconds (default 60),
# half of them the core's input events from tests/fuzz/corpus, half the
# session log's reader from tests/fuzz/log_corpus. New inputs go to
# build-fuzz/corpus-new and build-fuzz/log-corpus-new, findings to
# build-fuzz/findings. Exits non-zero on a finding.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DQUARKWELL_FUZZ=ON -DQUARKWELL_APP=OFF >/dev/null
cmake --build "$build" -j 2 --target quarkwell_fuzz quarkwell_log_fuzz

mkdir -p "$build/findings"
# fuzz TARGET SECONDS NEW-CORPUS CORPUS
fuzz() {
  local target=$1 time=$2 new=$3 corpus=$4
  local log="$build/$target.log"
  mkdir -p "$new"
  # One job only: the machine's cores are shared. A single input that runs
  # for more than 10 s counts as a finding too.
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/tests/fuzz/$target" -max_total_time="$time" -max_len=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$new" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzing $target found a fault; the input is in $build/findings, the whole log in $log" >&2
    exit 1
  fi
  echo "$target:"
  grep -E "^Done|^stat::(number_of_executed_units|new_units_added)" "$log"
}
fuzz quarkwell_fuzz $((seconds / 2)) "$build/corpus-new" tests/fuzz/corpus
fuzz quarkwell_log_fuzz $((seconds - seconds / 2)) "$build/log-corpus-new" tests/fuzz/log_corpus
