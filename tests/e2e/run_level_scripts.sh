#!/usr/bin/env bash
# run_level_scripts.sh GAME SCRIPT...: runs play scripts headless one after the other on one
# fresh data directory (a later run sees the account and settings an earlier one stored),
# against the embedded server. A script's first line may be "# flags: ..." with the game
# flags of its run (for example "--scene Level --level 15"). Fails at the first script that
# fails, naming the line.
set -u
game=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for script in "$@"; do
  flags=$(head -1 "$script" | sed -n 's/^# flags: //p')
  # shellcheck disable=SC2086
  out=$("$game" --headless --data-dir "$dir" $flags --script "$script" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" != 0 ]; then
    echo "$(basename "$script"): exit $rc"
    grep -F -- "$(basename "$script"):" <<<"$out" || tail -5 <<<"$out"
    exit 1
  fi
done
exit 0
