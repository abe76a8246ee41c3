#!/usr/bin/env bash
# Installs what is missing, builds Quarkwell and runs every test: unit and
# end-to-end tests, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzzing run. Exits non-zero if any
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/deps.sh

echo "== build and test"
cmake -S . -B build >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DQUARKWELL_SANITIZE=ON -DQUARKWELL_APP=OFF >/dev/null
cmake --build build-sanitize -j "$jobs" --target quarkwell_unit_tests
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit

echo "== fuzzing the core for 60 seconds"
scripts/fuzz.sh 60
