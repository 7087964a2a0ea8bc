#!/usr/bin/env bash
# run_script.sh GAME SCRIPT WANT_RC [WANT_LINE]: runs a play script in a fresh data directory
# and checks the exit code and, for a failing script, the line it names.
set -u
game=$1 script=$2 want=$3 line=${4:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$game" --headless --data-dir "$dir" --scene DemoA --script "$script" 2>&1 >/dev/null)
rc=$?
if [ "$rc" != "$want" ]; then echo "exit $rc, wanted $want: $out"; exit 1; fi
if [ -n "$line" ] && ! grep -q "$line" <<<"$out"; then echo "missing '$line' in: $out"; exit 1; fi
exit 0
