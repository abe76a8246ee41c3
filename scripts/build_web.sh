#!/usr/bin/env bash
# Builds the given targets (if none: the page, quarkwell_web on one thread
# and quarkwell_web_threads on every core, and the page in one file,
# quarkwell_html) with Debian's emscripten in build-web, then prints the
# page's sizes. Extra cmake settings may come in QUARKWELL_WEB_CMAKE.
set -euo pipefail
cd "$(dirname "$0")/.."

# emcc's tools and the built programs run under the machine's node: it must
# find Debian's node modules, and emscripten 3.1.6's loader must not try
# fetch() on a file under node 20.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
  ${QUARKWELL_WEB_CMAKE:-} > /dev/null 2> >(grep -v '^configure: ' >&2)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(quarkwell_web quarkwell_web_threads quarkwell_html)
cmake --build build-web -j "$(nproc)" --target "${targets[@]}"
# The page's sizes, as the README gives them, once both pages are built.
if [ -f build-web/quarkwell.html ] && [ -f build-web/site/quarkwell-threads.wasm ] && [ -f build-web/site/quarkwell.wasm ]; then
  node scripts/page_sizes.js build-web
fi
