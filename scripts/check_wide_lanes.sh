#!/usr/bin/env bash
# Checks that the files built for wide vector instructions share no code with
# the rest of the program: apart from its unit's table, every function in
# them has internal linkage (data, like the sanitizers' references, is no
# instruction and may be shared). An inline function defined there with external
# linkage could be the copy the linker keeps for every caller, and would then
# run wide instructions on a processor without them.
#   scripts/check_wide_lanes.sh NM OBJECT...   (the objects of the lane files)
set -euo pipefail
nm=$1
shift
status=0
checked=0
for object in "$@"; do
  case $(basename "$object") in lanes_avx*) ;; *) continue ;; esac
  checked=$((checked + 1))
  shared=$("$nm" -C --defined-only "$object" | awk '$2 ~ /^[TWiu]$/' | grep -v ' [a-z0-9]*_kernels()$' || true)
  if [ -n "$shared" ]; then
    echo "$object: defines more than its unit's table with external linkage:" >&2
    echo "$shared" >&2
    status=1
  fi
done
if [ "$checked" -eq 0 ]; then
  echo "no lane file among the objects" >&2
  status=1
fi
exit $status
