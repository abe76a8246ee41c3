#!/usr/bin/env bash
# The tick in the browser's machine and natively, side by side in one run:
# gas 4000 and gas 16000 with quarkwell-bench built for WebAssembly (run by
# node, the engine of Chromium) and built natively, with AVX2, with SSE2 (the
# width of WebAssembly's lanes) and with plain doubles. First one thread
# against one thread (QUARKWELL_THREADS=1 for both), then all the
# processor's threads against all. Builds both benches first (build,
# build-web); WASM_BENCH names another WebAssembly bench, such as one built
# with threads.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target quarkwell-bench >/dev/null
if [ -z "${WASM_BENCH:-}" ]; then
  scripts/build_web.sh quarkwell-bench >/dev/null
  WASM_BENCH=build-web/bench/quarkwell-bench.js
fi

native=build/bench/quarkwell-bench
wasm=(node --no-experimental-fetch "$WASM_BENCH")
# A --tick line's milliseconds and threads, "- -" for a unit this processor
# lacks.
tick() {
  local line
  line=$("$@" | awk '$4 ~ /^[0-9.]+$/ { print $4, $5 }' || true)
  echo "${line:--  -}"
}

# $1 / $2 to two places, "-" where $2 is missing.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }'
}

# One table: the runs on QUARKWELL_THREADS=$1, each with the count of
# threads it ran on; wt is left with the WebAssembly bench's last count.
table() {
  export QUARKWELL_THREADS=$1
  printf '%-6s %9s %13s %13s %13s %13s %13s %10s %10s\n' \
    scene particles "wasm ms" "wasm plain" "avx2 ms" "sse2 ms" "plain ms" "wasm/avx2" "wasm/sse2"
  for count in 4000 16000; do
    read -r w wt < <(tick "${wasm[@]}" --tick gas "$count" simd128)
    read -r wp wpt < <(tick "${wasm[@]}" --tick gas "$count" plain)
    read -r a at < <(tick "$native" --tick gas "$count" avx2)
    read -r s st < <(tick "$native" --tick gas "$count" sse2)
    read -r p pt < <(tick "$native" --tick gas "$count" plain)
    printf '%-6s %9d %9s x%-2s %9s x%-2s %9s x%-2s %9s x%-2s %9s x%-2s %10s %10s\n' gas "$count" \
      "$w" "$wt" "$wp" "$wpt" "$a" "$at" "$s" "$st" "$p" "$pt" "$(ratio "$w" "$a")" "$(ratio "$w" "$s")"
  done
}

echo "one thread against one thread"
table 1
echo
all=$(nproc)
echo "all $all threads against all"
table "$all"
echo "(milliseconds a tick, best of 5 runs, xN: the threads the pair loop ran on;"
echo " wasm: WebAssembly's 128-bit lanes, wasm plain: its plain unit; sse2: the"
echo " same width natively)"
if [ "$all" -gt 1 ] && [ "$wt" = 1 ]; then
  echo "(this WebAssembly bench has no threads: all against all needs one built with"
  echo " emscripten's -pthread, named by WASM_BENCH)"
fi
