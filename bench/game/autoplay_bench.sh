#!/usr/bin/env bash
# The whole game at the fixed step: `tessaro --headless --autoplay 400` from an empty data
# directory, with the embedded server. Prints every 25th level line (each with the resident
# memory after it), the summary (game time against wall time, memory at the first menu and
# at the end), then the real-time factor and, where GNU time is installed, the CPU time and
# the peak resident memory of the run. Usage: bench/game/autoplay_bench.sh [TESSARO]
# (default: a release build).
set -euo pipefail
game=${1:-build-rel/app/tessaro}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
timer=()
if [ -x /usr/bin/time ]; then
  timer=(/usr/bin/time -o "$dir/time" -f "%U %S %M")
fi
"${timer[@]}" "$game" --headless --autoplay 400 --data-dir "$dir/data" 2>/dev/null |
  awk '/^level/ { if (n++ % 25 == 0) print; next } /^autoplay: [0-9]/' | tee "$dir/out"
awk '/^autoplay: [0-9]/ {
  for (i = 1; i <= NF; ++i) {
    if ($i == "game" && $(i + 1) == "time") game = $(i + 2) + 0
    if ($i == "wall" && $(i + 1) == "time") wall = $(i + 2) + 0
  }
  if (wall > 0) printf "real-time factor: %.0fx (game %.1f s in %.1f s of wall time)\n", game / wall, game, wall
}' "$dir/out"
if [ -s "$dir/time" ]; then
  read -r user sys rss <"$dir/time"
  awk -v u="$user" -v s="$sys" -v r="$rss" \
    'BEGIN { printf "cpu time: %.1f s (user %.1f, system %.1f); peak resident memory %.1f MiB\n", u + s, u, s, r / 1024 }'
fi
