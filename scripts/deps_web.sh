#!/usr/bin/env bash
# Installs what building the page and its tests need, if missing: Debian's
# emscripten, chromium, node and npm, and the test driver (puppeteer-core,
# no browser of its own) from tests/web's lockfile. Needs root or sudo only
# when a Debian package is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
for p in emscripten chromium; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# node and npm by their commands: some machines' apt sources carry a nodejs
# package that brings npm with it and conflicts with Debian's npm.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# With --tests, the driver, again whenever the lockfile has changed.
stamp=tests/web/node_modules/.installed-lock.json
if [ "${1:-}" = --tests ] && ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi
