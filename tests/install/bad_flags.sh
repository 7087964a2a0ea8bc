#!/usr/bin/env bash
# Both programs stop with status 2 on a bad flag, say which and show their usage; --help is
# the usage on stdout with status 0.
#   bad_flags.sh TESSARO TESSARO_SERVER
set -uo pipefail
game=$1
server=$2
fail() { echo "bad_flags: $*" >&2; exit 1; }
expect() {  # expect STATUS TEXT PROGRAM ARGS...
  local status=$1 text=$2
  shift 2
  out=$("$@" 2>&1)
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* exited $got, not $status: $out"
  grep -qF -- "$text" <<<"$out" || fail "$* did not say \"$text\": $out"
}
expect 2 "tessaro: unknown flag --bogus" "$game" --bogus
expect 2 "usage: tessaro [flags]" "$game" --bogus
expect 2 "tessaro: --level takes an index from 0 to 399" "$game" --level 400
expect 2 "tessaro: --script needs a value" "$game" --script
expect 0 "  --headless " "$game" --help
expect 2 "tessaro-server: unknown option --bogus" "$server" --bogus
expect 2 "usage: tessaro-server --listen" "$server" --threads
expect 2 "tessaro-server: --threads wants a positive number" "$server" --threads 0
expect 2 "tessaro-server: --listen, --db and --crest-dir are required" "$server" --db x
expect 0 "  --listen HOST:PORT " "$server" --help
echo "bad flags: status 2 and the flag named, for both programs"
