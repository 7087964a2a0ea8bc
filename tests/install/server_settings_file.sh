#!/usr/bin/env bash
# tessaro-server reads its settings from a key = value file; flags on the command line win; a
# bad line stops it with the line's number; SIGTERM stops it cleanly.
#   server_settings_file.sh TESSARO_SERVER
set -euo pipefail
server=$1
dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -p "$dir/crests" "$dir/state"
cat >"$dir/server.conf" <<CONF
# a comment, then blank lines

listen = 127.0.0.1:0
db = $dir/nowhere/missing/too/deep.db
crest-dir = $dir/crests
mandatory = false
CONF
# The file's db cannot be created; the flag's can, and wins.
"$server" --config "$dir/server.conf" --db "$dir/state/tessaro.db" >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$dir/out" && break
  sleep 0.05
done
grep -q "listening on http://127.0.0.1:" "$dir/out" || { cat "$dir/out"; exit 1; }
[ -e "$dir/state/tessaro.db" ] || { echo "the flag's --db was not used" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid" || { echo "SIGTERM did not stop the server cleanly" >&2; exit 1; }

printf 'listen = 127.0.0.1:0\nthis line is wrong\n' >"$dir/bad.conf"
if "$server" --config "$dir/bad.conf" >"$dir/out" 2>&1; then
  echo "a bad settings file was accepted" >&2
  exit 1
fi
grep -q "bad.conf:2: expected key = value" "$dir/out" || { cat "$dir/out"; exit 1; }
if "$server" --config "$dir/absent.conf" >"$dir/out" 2>&1; then
  echo "a missing settings file was accepted" >&2
  exit 1
fi
grep -q "cannot read" "$dir/out"
echo "settings file: read, overridden by flags, faults named; SIGTERM stops cleanly"
