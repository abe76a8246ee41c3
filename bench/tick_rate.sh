#!/usr/bin/env bash
# Ticks per second of the real program under its own Xvfb: right-clicks
# COUNT particles in one by one over the draw window, gives them mass 0.001
# and charge 0.005 ("m", four Down, "c", one Up, "z"), lets the world run
# and counts the calls of the tick callback `instant(int)` for SECONDS with
# a gdb dynamic printf, which leaves the program as it is built (it needs
# the debug information of the default RelWithDebInfo build).
#
#   bench/tick_rate.sh [PROGRAM] [COUNT] [SECONDS]
#   defaults: build/quarkwell 2000 10
# Needs Xvfb, xdotool and gdb.
set -euo pipefail
program=${1:-build/quarkwell}
count=${2:-2000}
seconds=${3:-10}

fdfile=$(mktemp)
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$fdfile" 2>/dev/null &
xvfb=$!
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; sleep 0.2; kill -9 "$pid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fdfile"
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -s $fdfile ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$fdfile")"

"$program" &
pid=$!
win=$(timeout 10 xdotool search --sync --name '^Quarkwell$' | head -1)

# One right press per particle, on a grid over the draw window, in batches.
args=()
i=0
while ((i < count)); do
  px=$((20 + (i % 50) * 15))
  py=$((20 + (i / 50) * 15 % 760))
  args+=(mousemove --window "$win" "$px" "$py" click --delay 1 3)
  i=$((i + 1))
  if ((${#args[@]} >= 600 || i == count)); then
    xdotool "${args[@]}"
    args=()
  fi
done
xdotool mousemove --window "$win" 400 400
xdotool windowfocus --sync "$win" key m Down Down Down Down c Up z
sleep 2

out=$(timeout -s INT "$seconds" gdb -q -p "$pid" -batch \
  -ex 'dprintf instant(int),"tick\n"' -ex continue \
  -ex 'printf "particles %lu\n", particles._M_impl._M_node._M_size' \
  -ex 'printf "mass %g charge %g\n", cur_particle->mass, cur_particle->charge' \
  -ex detach 2>/dev/null || true)
ticks=$(grep -c '^tick' <<<"$out" || true)
grep -E '^(particles|mass)' <<<"$out" || true
echo "ticks in ${seconds} s: $ticks"
awk -v t="$ticks" -v s="$seconds" 'BEGIN { printf "ticks per second: %.1f\n", t / s }'
