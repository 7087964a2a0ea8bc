#!/usr/bin/env bash
# run_scene_script.sh GAME SCRIPT SCENE [FLAG...]: runs a play script headless in a fresh data
# directory, starting in SCENE against the embedded server, with any further game flags.
set -u
game=$1 script=$2 scene=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$game" --headless --data-dir "$dir" --scene "$scene" --script "$script" "$@" 2>&1 >/dev/null)
rc=$?
if [ "$rc" != 0 ]; then echo "exit $rc: $(grep -F "$(basename "$script")" <<<"$out" || echo "$out")"; exit 1; fi
exit 0
