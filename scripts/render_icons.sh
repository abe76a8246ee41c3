#!/usr/bin/env bash
# Renders the icon's PNGs from data/icons/quarkwell.svg after a change to it;
# the PNGs are kept in the repository, so building needs no SVG renderer.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 192 256 512; do
  rsvg-convert --width "$size" --height "$size" quarkwell.svg --output "quarkwell-$size.png"
done
