#!/usr/bin/env bash
# Installs what building the page and its tests need, if missing: Debian's
# emscripten, chromium, node and npm, the page's WebM muxer from src/web's
# lockfile, and with --tests ffprobe (Debian's ffmpeg), the test driver
# (puppeteer-core, no browser of its own) and the accessibility engine
# (axe-core) from tests/web's lockfile. Needs root or sudo only when a
# Debian package is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium)
if [ "${1:-}" = --tests ]; then packages+=(ffmpeg); fi
# node and npm by their commands: some machines' apt sources carry a nodejs
# package that brings npm with it and conflicts with Debian's npm.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
scripts/apt_install.sh "${packages[@]}"

# An npm folder's packages, again whenever its lockfile has changed.
npm_ci() {
  local stamp=$1/node_modules/.installed-lock.json
  if ! cmp -s "$1/package-lock.json" "$stamp"; then
    (cd "$1" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$1/package-lock.json" "$stamp"
  fi
}
npm_ci src/web
# With --tests, the driver.
if [ "${1:-}" = --tests ]; then npm_ci tests/web; fi
