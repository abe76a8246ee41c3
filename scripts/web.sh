#!/usr/bin/env bash
# Installs what is missing, builds the page (on one thread and on every
# core) into build-web/site and serves it, cross-origin isolated,
# at http://127.0.0.1:8000/ (or the next free port), printing the address.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps_web.sh
scripts/build_web.sh quarkwell_web quarkwell_web_threads
exec node scripts/serve.js build-web/site "${1:-8000}"
