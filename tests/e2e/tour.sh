#!/usr/bin/env bash
# tour.sh GAME OUTDIR: under the current X display, plays a first start through every scene
# in a window and keeps a screenshot of each in OUTDIR; each must show more than a blank
# frame. Without a display the test is skipped.
set -u
game=$1 out=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
mkdir -p "$out"
rm -f "$out"/*.png
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|@OUT@|$out|g" "$(dirname "$0")/tour.tess" > "$dir/tour.tess"
ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/data" --script "$dir/tour.tess" || exit 1
n=0
for f in "$out"/*.png; do
  size=$(stat -c %s "$f")
  # A flat or nearly flat frame compresses to a few kilobytes; a real screen is far larger.
  [ "$size" -gt 20000 ] || { echo "$f looks blank ($size bytes)"; exit 1; }
  n=$((n + 1))
done
[ "$n" -eq 9 ] || { echo "expected 9 screenshots, found $n"; exit 1; }
echo "tour: $n screenshots in $out"
