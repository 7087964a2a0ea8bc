#!/usr/bin/env bash
# run_menu_scripts.sh GAME LC_ALL "FLAGS" SCRIPT...: runs the play scripts one after the
# other, headless, on one fresh data directory (so a later script sees what an earlier run
# stored), with the device language LC_ALL and the extra game flags; fails at the first
# script that fails or a run that does not end cleanly.
set -u
game=$1 lang=$2 flags=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for script in "$@"; do
  # shellcheck disable=SC2086
  out=$(LC_ALL=$lang "$game" --headless --data-dir "$dir" $flags --script "$script" 2>&1)
  rc=$?
  if [ "$rc" != 0 ]; then
    echo "$(basename "$script"): exit $rc"
    grep -- "$(basename "$script"):" <<<"$out" || tail -5 <<<"$out"
    exit 1
  fi
done
exit 0
