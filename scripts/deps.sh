#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quarkwell
# need, if any are missing. Needs root or sudo only when something is missing.
set -euo pipefail

packages=(
  # building; clang and its sanitizer runtime for the fuzz targets;
  # clang-format for the formatting check
  build-essential cmake g++ clang-14 libclang-rt-14-dev clang-format pkg-config
  # the program
  libglut-dev libgl-dev libgl1-mesa-dri
  # --export: drawing through EGL without a display, encoding with ffmpeg's
  # libraries; ffmpeg's ffprobe reads the videos back in the tests
  libegl-dev libegl-mesa0 libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev
  libswscale-dev ffmpeg
  # the tests; the length of every function in src/ (node with Debian's
  # acorn for the page's scripts, universal ctags for C++)
  libgtest-dev googletest nodejs node-acorn universal-ctags
  # a private X server for the tests and the bench; X input from C++ and
  # from bench/frame_rate.sh
  xvfb xauth x11-utils xdotool libx11-dev libxtst-dev
  # the Debian package and its checks
  dpkg-dev file lintian desktop-file-utils appstream man-db groff-base
  shared-mime-info libglib2.0-bin
  # --link's raw deflate
  zlib1g-dev
)

exec "$(dirname "$0")/apt_install.sh" "${packages[@]}"
