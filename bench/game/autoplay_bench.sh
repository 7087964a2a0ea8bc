#!/usr/bin/env bash
# The whole game at the fixed step: `tessaro --headless --autoplay 400` from an empty data
# directory, with the embedded server. Prints every 25th level line (each with the resident
# memory after it) and the summary: game time against wall time, memory at the first menu
# and at the end. Usage: bench/game/autoplay_bench.sh [TESSARO] (default: a release build).
set -euo pipefail
game=${1:-build-rel/app/tessaro}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$game" --headless --autoplay 400 --data-dir "$dir" 2>/dev/null |
  awk '/^level/ { if (n++ % 25 == 0) print; next } /^autoplay: [0-9]/'
