#!/bin/sh
# Start-up to the first presented frame, each start in a fresh process (as a player starts the game):
# the game against a bare SDL2 + OpenGL 3.3 program on the same stack, RUNS times each (default 3),
# with the wall time up to the end of the shut-down, the time until the first frame's drawing began, the
# main thread's CPU time and the process's peak resident memory of every run. On a
# loaded machine the wall time says little: the CPU time of the main thread is what the first frame
# waits for when every other thread finds a free core.
# Usage: bench/startup_first_frame.sh [build/bin/corvalen_bench] [runs]
bench=${1:-build/bin/corvalen_bench}
runs=${2:-3}
[ -n "$DISPLAY$WAYLAND_DISPLAY" ] || export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
for name in GameFirstFrame BareSdlGlFirstFrame; do
  i=0
  while [ "$i" -lt "$runs" ]; do
    csv=$(/usr/bin/time -f "%M" -o /tmp/startup_rss.$$ "$bench" --benchmark_filter="BM_Startup_$name/" \
      --benchmark_format=csv 2>/dev/null)
    out=$(echo "$csv" | grep '^"BM_Startup')
    ms=$(echo "$out" | cut -d, -f3)
    cpu=$(echo "$out" | cut -d, -f4)
    # The counter's column, found by its header: the columns before it depend on the library's version.
    col=$(echo "$csv" | grep '^name,' | tr , '\n' | grep -n '^"*first_draw_ms"*$' | cut -d: -f1)
    draw=$(echo "$out" | cut -d, -f"${col:-1}")
    kib=$(tail -n 1 /tmp/startup_rss.$$)
    printf "%-20s %8.1f ms  first draw %8.1f ms  main thread %8.1f ms  peak %6.1f MiB\n" "$name" "$ms" "$draw" "$cpu" \
      "$(echo "$kib / 1024" | bc -l)"
    i=$((i + 1))
  done
done
rm -f /tmp/startup_rss.$$
