#!/usr/bin/env bash
# run_startup.sh GAME SCRIPTS_DIR: the start-up scene of the tessaro binary against its
# embedded server, each run from a fresh data directory unless said: a first start, the same
# player coming back, and the e-mail box of a player signed in without an address.
set -u
game=$1 scripts=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
run() {  # run DATA_DIR SCRIPT [CONFIG]
  local extra=()
  [ -n "${3:-}" ] && extra=(--config "$3")
  if ! out=$("$game" --headless --data-dir "$1" "${extra[@]}" --script "$2" 2>&1 >/dev/null); then
    echo "$(basename "$2"): $(grep -E '^/|line [0-9]+' <<<"$out" | tail -1)"
    return 1
  fi
}
run "$dir/a" "$scripts/first_start.tess" || exit 1
run "$dir/a" "$scripts/returning.tess" || exit 1
# Nothing secret in the log file: the stored token never appears.
token=$(grep -ao '[0-9a-f]\{64\}' "$dir/a/tessaro.vbk" | head -1)
[ -n "$token" ] || { echo "no token in the settings file"; exit 1; }
if grep -q "$token" "$dir/a/tessaro.log"; then echo "the token is in the log"; exit 1; fi
# The e-mail box: consent and language from a first run that is stopped at once.
printf '{"games_mode": "no-email"}\n' > "$dir/no_email.json"
printf 'wait 1.1\ntap policy_accept_en\ntap allow_en\ntap it\nframes 3\nexpect-visible email_box\n' > "$dir/setup.tess"
run "$dir/b" "$dir/setup.tess" "$dir/no_email.json" || exit 1
run "$dir/b" "$scripts/email_box.tess" "$dir/no_email.json" || exit 1
exit 0
