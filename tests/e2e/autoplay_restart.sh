#!/usr/bin/env bash
# Plays three levels from an empty data directory, stops, and plays two more: the second run
# must go on from level 4 (the progress comes back from the server, the account and settings
# from the file), and no log may hold the account token or a games-service proof.
# Usage: autoplay_restart.sh TESSARO
set -euo pipefail
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() { echo "autoplay_restart: $*"; exit 1; }

first=$("$game" --headless --autoplay 3 --data-dir "$dir" 2>/dev/null)
echo "$first"
grep -q "^level   1  " <<<"$first" || fail "level 1 was not played first"
grep -q "^level   3  " <<<"$first" || fail "level 3 was not played"
grep -q "^autoplay: 3/400 solved, 200 coins" <<<"$first" || fail "first run did not end with 3 solved and 200 coins"
[ -s "$dir/tessaro.vbk" ] || fail "no settings file"

second=$("$game" --headless --autoplay 2 --data-dir "$dir" 2>/dev/null)
echo "$second"
grep -q "^level   4  " <<<"$second" || fail "the second run did not go on at level 4"
grep -q "^level   5  " <<<"$second" || fail "level 5 was not played"
grep -q "^autoplay: 5/400 solved, 300 coins" <<<"$second" || fail "second run did not end with 5 solved and 300 coins"

# The token is the 64-digit hex string of the settings file.
token=$(strings "$dir/tessaro.vbk" | grep -oE '[0-9a-f]{64}' | head -1)
[ -n "$token" ] || fail "no token in the settings file"
if grep -q "$token" "$dir/tessaro.log"; then fail "the log holds the account token"; fi
if grep -qE '[0-9]{10}\.[0-9a-f]{64}' "$dir/tessaro.log"; then fail "the log holds a games-service proof"; fi
echo "autoplay_restart: ok"
