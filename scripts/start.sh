#!/usr/bin/env bash
# Installs what is missing, builds Quarkwell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target quarkwell

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "No X display to open the windows on; to run headless: xvfb-run -a -s '-screen 0 1280x1024x24' build/quarkwell" >&2
  exit 1
fi
exec build/quarkwell
