#!/bin/sh
# Start-up to the first presented frame, each start in a fresh process (as a player starts the game):
# the game against a bare SDL2 + OpenGL 3.3 program on the same stack, RUNS times each (default 3),
# with the wall time, the main thread's CPU time and the process's peak resident memory of every run. On a
# loaded machine the wall time says little: the CPU time of the main thread is what the first frame
# waits for when every other thread finds a free core.
# Usage: bench/startup_first_frame.sh [build/bin/corvalen_bench] [runs]
bench=${1:-build/bin/corvalen_bench}
runs=${2:-3}
[ -n "$DISPLAY$WAYLAND_DISPLAY" ] || export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
for name in GameFirstFrame BareSdlGlFirstFrame; do
  i=0
  while [ "$i" -lt "$runs" ]; do
    out=$(/usr/bin/time -f "%M" -o /tmp/startup_rss.$$ "$bench" --benchmark_filter="BM_Startup_$name/" \
      --benchmark_format=csv 2>/dev/null | grep '^"BM_Startup')
    ms=$(echo "$out" | cut -d, -f3)
    cpu=$(echo "$out" | cut -d, -f4)
    kib=$(tail -n 1 /tmp/startup_rss.$$)
    printf "%-20s %8.1f ms  main thread %8.1f ms  peak %6.1f MiB\n" "$name" "$ms" "$cpu" "$(echo "$kib / 1024" | bc -l)"
    i=$((i + 1))
  done
done
rm -f /tmp/startup_rss.$$
