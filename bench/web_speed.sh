#!/usr/bin/env bash
# The tick in the browser's machine and natively, side by side in one run:
# gas 4000 and gas 16000 with quarkwell-bench built for WebAssembly (run by
# node, the engine of Chromium) and built natively, with AVX2 and with plain
# doubles. Builds both benches first (build, build-web).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target quarkwell-bench >/dev/null
scripts/build_web.sh quarkwell-bench >/dev/null

native=build/bench/quarkwell-bench
wasm=(node --no-experimental-fetch build-web/bench/quarkwell-bench.js)
# The milliseconds of a --tick line; "-" for a unit this processor lacks.
ms() {
  local m
  m=$("$@" | awk '$4 ~ /^[0-9.]+$/ { print $4 }' || true)
  echo "${m:--}"
}

printf '%-6s %9s %10s %11s %10s %10s %10s\n' \
  scene particles "wasm ms" "wasm plain" "avx2 ms" "plain ms" "wasm/avx2"
for count in 4000 16000; do
  w=$(ms "${wasm[@]}" --tick gas "$count" simd128)
  wp=$(ms "${wasm[@]}" --tick gas "$count" plain)
  a=$(ms "$native" --tick gas "$count" avx2)
  p=$(ms "$native" --tick gas "$count" plain)
  ratio=$(awk -v w="$w" -v a="$a" 'BEGIN { if (a + 0 > 0) printf "%.2f", w / a; else print "-" }')
  printf '%-6s %9d %10s %11s %10s %10s %10s\n' gas "$count" "$w" "$wp" "$a" "$p" "$ratio"
done
echo "(milliseconds a tick, best of 5 runs; wasm: WebAssembly's 128-bit lanes, wasm plain: its plain unit)"
