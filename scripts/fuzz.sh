#!/usr/bin/env bash
# Builds the fuzz target with clang and fuzzes the core for N seconds
# (default 60), starting from the corpus in tests/fuzz/corpus. New inputs go
# to build-fuzz/corpus-new, findings to build-fuzz/findings. Exits non-zero
# on a finding.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DQUARKWELL_FUZZ=ON -DQUARKWELL_APP=OFF >/dev/null
cmake --build "$build" -j 2 --target quarkwell_fuzz

mkdir -p "$build/corpus-new" "$build/findings"
log="$build/fuzz.log"
# One job only: the machine's cores are shared. A single input that runs for
# more than 10 s counts as a finding too.
if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
  "$build/tests/fuzz/quarkwell_fuzz" -max_total_time="$seconds" -max_len=1024 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/findings/" \
  "$build/corpus-new" tests/fuzz/corpus >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzzing found a fault; the input is in $build/findings, the whole log in $log" >&2
  exit 1
fi
grep -E "^Done|^stat::(number_of_executed_units|new_units_added)" "$log"
