#!/usr/bin/env bash
# screenshot.sh GAME OUT.png: a window under the current X display shows the demo scene and
# writes a PNG that is not blank.
set -u
game=$1 out=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait 1.2\nscreenshot %s\n' "$out" > "$dir/s.tess"
ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir" --scene DemoA --script "$dir/s.tess" || exit 1
[ -s "$out" ] || { echo "no PNG written"; exit 1; }
# More than a blank frame: the PNG of a flat colour compresses to a few hundred bytes.
size=$(stat -c %s "$out")
[ "$size" -gt 5000 ] || { echo "PNG looks blank ($size bytes)"; exit 1; }
