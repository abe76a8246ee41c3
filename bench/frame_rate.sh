#!/usr/bin/env bash
# Ticks and frames per second of the real program under its own Xvfb, and
# what they cost: the CPU share of the program and of the X server, from
# utime + stime in /proc/PID/stat. Ticks and frames are counted inside the
# program by bench/glut_counter.c, loaded with LD_PRELOAD (built here with
# cc), which leaves the program as it is built.
#
# For each COUNT a fresh program: COUNT 0 is the start-up scene as it is,
# untouched. Otherwise COUNT particles are right-clicked in on a grid over
# the draw window (COUNT + 1 with the first one) and all given mass 0.001 and
# charge 0.005 ("m", four Down, "c", one Up, "z"); they repel one another and
# fill the world. After a few seconds to settle, REPEATS windows of SECONDS
# each are measured, one row each; then 20 arrow presses ("w" first, Up and
# Down in turn, 150 ms apart) give the mean and the longest time from a
# press reaching the X server to the next frame on screen.
#
#   bench/frame_rate.sh [PROGRAM] [SECONDS] [REPEATS] [COUNT...]
#   defaults: build/quarkwell 10 3 0 1000 2000
# Needs Xvfb, xdotool and a C compiler.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/quarkwell}")
seconds=${2:-10}
repeats=${3:-3}
shift $(($# < 3 ? $# : 3))
counts=("$@")
((${#counts[@]})) || counts=(0 1000 2000)

work=$(mktemp -d)
xvfb=""
pid=""
stop_program() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}
cleanup() {
  stop_program
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cc -O1 -shared -fPIC -o "$work/glut_counter.so" "$here/glut_counter.c" -ldl

Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

# utime + stime of a process, clock ticks. The name in field 2 may hold
# spaces, so the fields are counted from the ")" that ends it.
cpu_ticks() {
  local s
  s=$(<"/proc/$1/stat")
  s=${s##*) }
  read -r -a f <<<"$s"
  echo $((f[11] + f[12]))
}
hz=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
last_line() { tail -n 1 "$work/counts"; }

printf '%-9s %9s %8s %9s %8s %8s %6s\n' scene particles ticks/s frames/s 'prog %' 'Xvfb %' load
for count in "${counts[@]}"; do
  : >"$work/counts"
  GLUT_COUNTER_OUT="$work/counts" LD_PRELOAD="$work/glut_counter.so" "$program" &
  pid=$!
  win=$(timeout 20 xdotool search --sync --name '^Quarkwell$' | head -1)
  scene=start-up
  if ((count > 0)); then
    scene=charged
    # One right press per particle, on a grid over the draw window, in batches.
    args=()
    i=0
    while ((i < count)); do
      args+=(mousemove --window "$win" $((20 + (i % 50) * 15)) $((20 + (i / 50) * 15 % 760))
        click --delay 1 3)
      i=$((i + 1))
      if ((${#args[@]} >= 600 || i == count)); then
        xdotool "${args[@]}"
        args=()
      fi
    done
    xdotool mousemove --window "$win" 400 400
    xdotool windowfocus --sync "$win" key m Down Down Down Down c Up z
  fi
  sleep 3
  for _ in $(seq "$repeats"); do
    read -r t0 k0 f0 _ <<<"$(last_line)"
    c0=$(cpu_ticks "$pid")
    x0=$(cpu_ticks "$xvfb")
    w0=$(now_ns)
    sleep "$seconds"
    read -r t1 k1 f1 _ <<<"$(last_line)"
    c1=$(cpu_ticks "$pid")
    x1=$(cpu_ticks "$xvfb")
    w1=$(now_ns)
    read -r load _ </proc/loadavg
    awk -v s="$scene" -v n=$((count + 1)) -v dt=$((t1 - t0)) -v dk=$((k1 - k0)) -v df=$((f1 - f0)) \
      -v dc=$((c1 - c0)) -v dx=$((x1 - x0)) -v wall=$((w1 - w0)) -v hz="$hz" -v load="$load" \
      'BEGIN {
         sec = wall / 1e9
         printf "%-9s %9d %8.1f %9.1f %8.1f %8.1f %6s\n", s, n, dk * 1000 / dt, df * 1000 / dt,
                100 * dc / hz / sec, 100 * dx / hz / sec, load
       }'
  done
  # Arrow presses: the wall friction goes up and down again by one step.
  xdotool mousemove --window "$win" 790 790
  xdotool windowfocus --sync "$win" key w
  # Past the counter's next line, so that the "w" is not among the arrows.
  sleep 1.2
  lines=$(wc -l <"$work/counts")
  xdotool key --delay 150 Up Down Up Down Up Down Up Down Up Down \
    Up Down Up Down Up Down Up Down Up Down
  sleep 1.5
  read -r _ _ _ _ n0 s0 _ <<<"$(sed -n "${lines}p" "$work/counts")"
  tail -n +$((lines + 1)) "$work/counts" | awk -v s="$scene" -v n0="$n0" -v s0="$s0" \
    -v dt=$((t1 - t0)) -v dk=$((k1 - k0)) '
    BEGIN { worst = -1 }
    { if ($7 > worst) worst = $7; n = $5; sum = $6 }
    END {
      printf "%-9s %d arrow presses to frame: mean %.1f ms, at most %d ms (a tick every %.1f ms)\n",
             s, n - n0, (sum - s0) / (n - n0), worst, dt / dk
    }'
  stop_program
done
