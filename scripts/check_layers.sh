#!/usr/bin/env bash
# Checks the layering of src/: each folder includes only itself and the
# folders below it, and only the edges include a window system or a library
# of the outside: src/gl GL (the scene drawn, no window system), src/glut
# GL and GLUT, src/video GL, EGL and ffmpeg's libraries, src/web
# emscripten's browser API; none of them another's; only src/commands
# (the commands that open no window) includes zlib.
#   common < physics < world < input, view < record < video < commands < glut;
#   record < web; view < gl < video, glut; input < cli < video, commands, glut, web
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [common]="common"
  [physics]="common physics"
  [world]="common physics world"
  [input]="common physics world input"
  [view]="common physics world view"
  [record]="common physics world input record"
  [cli]="common physics world input cli"
  [gl]="common physics world view gl"
  [video]="common physics world input view record cli gl video"
  [commands]="common physics world input view record cli gl video commands"
  [glut]="common physics world input view record cli gl video commands glut"
  [web]="common physics world input view record cli web"
)
status=0
for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "src/$folder: a folder with no place in the layers (add it here)" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: src/$folder may not include $target/" >&2
      status=1
    fi
  done < <(grep -d skip -Hn '^#include "[a-z_]*/' "$dir"* || true)
  if [ "$folder" != glut ] && grep -d skip -Hn '^#include <GL/\(freeglut\|glut\)' "$dir"*; then
    echo "src/$folder: only src/glut includes GLUT" >&2
    status=1
  fi
  if [[ " gl glut video " != *" $folder "* ]] &&
    grep -d skip -Hn '^#include <\(GL\|GLES[0-9]*\)/' "$dir"*; then
    echo "src/$folder: only src/gl, src/glut and src/video include GL" >&2
    status=1
  fi
  if [ "$folder" != video ] &&
    grep -d skip -Hn '^#include <\(EGL\|libav[a-z]*\|libsw[a-z]*\)/' "$dir"*; then
    echo "src/$folder: only src/video includes EGL or ffmpeg's libraries" >&2
    status=1
  fi
  if [ "$folder" != web ] && grep -d skip -Hn '^#include <emscripten' "$dir"*; then
    echo "src/$folder: only src/web includes emscripten's browser API" >&2
    status=1
  fi
  # The page's build of the core has no zlib.
  if [ "$folder" != commands ] && grep -d skip -Hn '^#include <zlib' "$dir"*; then
    echo "src/$folder: only src/commands includes zlib" >&2
    status=1
  fi
done
exit $status
