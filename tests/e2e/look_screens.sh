#!/usr/bin/env bash
# look_screens.sh GAME OUTDIR [LANG...]: under the current X display, plays a first start in
# each language (default: en de) and writes a screenshot of every screen and dialog into
# OUTDIR (and the focus ring of the keys on three of them, and the error display of a damaged
# embedded database). Without a display it is skipped.
set -u
game=$1 out=$2
shift 2
langs=("$@")
[ ${#langs[@]} -gt 0 ] || langs=(en de)
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
mkdir -p "$out"
for lang in "${langs[@]}"; do
  dir=$(mktemp -d)
  sed -e "s|@OUT@|$out|g" -e "s|@LANG@|$lang|g" "$(dirname "$0")/look_screens.tess" > "$dir/s.tess"
  ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/data" --script "$dir/s.tess" || { rm -rf "$dir"; exit 1; }
  # The e-mail box: a player the games service signs in without an address.
  sed -e "s|@OUT@|$out|g" -e "s|@LANG@|$lang|g" "$(dirname "$0")/look_email.tess" > "$dir/e.tess"
  printf '{"games_mode": "no-email"}\n' > "$dir/no_email.json"
  ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/email" --config "$dir/no_email.json" \
    --script "$dir/e.tess" || { rm -rf "$dir"; exit 1; }
  # The update offer: the embedded server knows a newer version.
  sed -e "s|@OUT@|$out|g" -e "s|@LANG@|$lang|g" "$(dirname "$0")/look_update.tess" > "$dir/u.tess"
  ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/update" --app-version 99.0 \
    --script "$dir/u.tess" || { rm -rf "$dir"; exit 1; }
  # A damaged embedded database: the error display offers a new one.
  mkdir -p -m 0700 "$dir/damaged"
  head -c 4096 /dev/zero | tr '\0' x > "$dir/damaged/server.db"
  sed -e "s|@OUT@|$out|g" -e "s|@LANG@|$lang|g" "$(dirname "$0")/look_database.tess" > "$dir/d.tess"
  ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/damaged" --script "$dir/d.tess" || { rm -rf "$dir"; exit 1; }
  ls "$dir/damaged"/server.db.damaged-* >/dev/null || { echo "the damaged file was not kept"; rm -rf "$dir"; exit 1; }
  # The focus ring, with the keys only.
  # From "en", the first flag the keys reach, to the language's own.
  case $lang in
    it) keys='key left' ;;
    es) keys='key right' ;;
    fr) keys='key down' ;;
    de) keys='key down\nkey right' ;;
    *) keys='# English' ;;
  esac
  sed -e "s|@OUT@|$out|g" -e "s|@LANG@|$lang|g" -e "s|@LANG_KEYS@|$keys|" \
    "$(dirname "$0")/look_focus.tess" > "$dir/f.tess"
  ASAN_OPTIONS=detect_leaks=0 "$game" --data-dir "$dir/focus" --script "$dir/f.tess" || { rm -rf "$dir"; exit 1; }
  rm -rf "$dir"
done
echo "look_screens: $(ls "$out"/*.png | wc -l) screenshots in $out"
