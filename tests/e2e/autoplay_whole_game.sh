#!/usr/bin/env bash
# The whole game by the code player: 400 levels from an empty data directory must end with
# 400/400 solved and the eight level achievements (the first eight configured identifiers)
# in the games service's record.
# Usage: autoplay_whole_game.sh TESSARO CONFIG_JSON
set -euo pipefail
game=$1 config=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$game" --headless --autoplay 400 --data-dir "$dir" 2>/dev/null)
tail -1 <<<"$out"
grep -q "^autoplay: 400/400 solved" <<<"$out" || { echo "the game was not played to the end"; exit 1; }
ids=$(tr -d ' \n' < "$config" | grep -o '"achievements":\[[^]]*\]' | grep -o '"[A-Za-z0-9_]*"' | tail -n +2 | head -8 | tr -d '"')
[ "$(wc -l <<<"$ids")" -eq 8 ] || { echo "cannot read the achievement ids from $config"; exit 1; }
for id in $ids; do
  grep -qx "$id" "$dir/games_achievements" || { echo "level achievement $id not reported"; exit 1; }
done
echo "autoplay_whole_game: 400/400, level achievements reported"
