#!/usr/bin/env bash
# focus_screens.sh GAME OUTDIR: under the current X display, drives a first start with the
# keys only (tests/e2e/look_focus.tess, in English) and keeps its three screenshots of the
# focus ring in OUTDIR: the menu, the quit question, the level's keyboard. Without a display
# the test is skipped.
set -u
game=$1 out=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
mkdir -p "$out"
rm -f "$out"/28_focus_*.png
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed -e "s|@OUT@|$out|g" -e "s|@LANG@|en|g" -e "s|@LANG_KEYS@|# English|" \
  "$(dirname "$0")/look_focus.tess" > "$dir/f.tess"
LC_ALL=en_US.UTF-8 ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/data" --window 540x960 \
  --script "$dir/f.tess" >/dev/null 2>"$dir/log" || { grep -F "f.tess" "$dir/log"; exit 1; }
for shot in menu dialog keyboard; do
  f="$out/28_focus_${shot}_en.png"
  [ -f "$f" ] || { echo "no $f"; exit 1; }
  size=$(stat -c %s "$f")
  [ "$size" -gt 20000 ] || { echo "$f looks blank ($size bytes)"; exit 1; }
done
echo "focus screens in $out"
