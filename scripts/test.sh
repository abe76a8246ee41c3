#!/usr/bin/env bash
# Installs what is missing, builds Quarkwell and runs every test: a build
# with warnings as errors and its unit, end-to-end, long-run and benchmark
# tests; the Debian package's checks; the formatting of every tracked source,
# the layers of src/ and the length of its functions; the page built with
# emscripten, the core's unit tests (stored digests among them) under node
# and the page in headless Chromium; the unit tests and the program's
# command-line, start-up, input, session recording and export end-to-end
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer; the unit
# tests under ThreadSanitizer (the pair loop's threads); then a short fuzzing
# run of every fuzz target (input events, the session log's reader, the
# command line, link fragments). Exits non-zero if any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/deps.sh

echo "== build with warnings as errors, and test"
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the Debian package: built, validated, and its program run from the extracted tree"
scripts/check_package.sh build

echo "== formatting of the tracked sources"
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror

echo "== layers of src/"
scripts/check_layers.sh

echo "== no function in src/ over 80 lines"
node scripts/function_lengths.js

echo "== the page: the core's unit tests and the bench's digests in WebAssembly under node, the page in headless Chromium"
scripts/deps_web.sh --tests
QUARKWELL_WEB_CMAKE="-DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUARKWELL_DESKTOP_PROGRAM=$PWD/build/quarkwell" \
  scripts/build_web.sh all
NODE_PATH=/usr/share/nodejs ctest --test-dir build-web --output-on-failure -j "$jobs" -L 'unit|bench|web'

echo "== unit tests, and the program's command line, start-up, input, recording and export, under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DQUARKWELL_SANITIZE=ON -DQUARKWELL_APP=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs" --target quarkwell_unit_tests quarkwell_e2e_tests
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/e2e/lsan.supp:print_suppressions=0"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit
# Mesa unloads its driver before the leak check at exit, which leaves the
# driver's frames without a library name to suppress them by; preloaded, the
# driver stays mapped (ASan then has to accept not coming first).
dri=$(find /usr/lib -name swrast_dri.so -print -quit)
LD_PRELOAD="$dri" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L e2e \
  -R 'OpensBothWindows|EndsTheProgramWithStatusZero|MouseKeysAndArrowsEditTheScene|recorded_session|replay_keys|taken_over|command_line|export_refused|export_stopped|kept'

echo "== unit tests under ThreadSanitizer: the pair loop on several threads"
cmake -S . -B build-tsan -DQUARKWELL_TSAN=ON -DQUARKWELL_APP=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target quarkwell_unit_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L unit

echo "== fuzzing the input events, the session log's reader, the command line and link fragments for 60 seconds"
scripts/fuzz.sh 60
