#!/usr/bin/env bash
# Unpacks the game's .debs into a scratch root (dpkg-deb -x, no installation) and plays two
# levels headless from that root with a fresh $HOME and an empty environment: the data must be
# found relative to the binary's prefix, and nothing may be read from the source or build
# tree (checked with strace when it is there).
#   tests/install/play_from_package.sh DIR_WITH_DEBS
set -euo pipefail
debs=${1:?usage: play_from_package.sh DIR_WITH_DEBS}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
home=$scratch/home
mkdir -p "$root" "$home"

shopt -s nullglob
found=0
for deb in "$debs"/tessaro_*.deb "$debs"/tessaro-data_*.deb; do
  dpkg-deb -x "$deb" "$root"
  found=$((found + 1))
done
if [ "$found" -lt 2 ]; then
  echo "play_from_package: no tessaro and tessaro-data packages in $debs" >&2
  exit 1
fi

# Debian puts games in /usr/games; a plain install in bin/.
game=$root/usr/games/tessaro
[ -x "$game" ] || game=$root/usr/bin/tessaro
run=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$game" --headless --autoplay 2)
if command -v strace >/dev/null 2>&1; then
  strace -f -qq -e trace=open,openat,stat,newfstatat,access,execve -o "$scratch/trace" "${run[@]}" \
    >"$scratch/out" 2>&1 || { cat "$scratch/out"; echo "play_from_package: the game failed" >&2; exit 1; }
  # Library and font look-ups are the system's; anything under the source tree is ours.
  if grep -F "\"$source_dir" "$scratch/trace" | grep -v ENOENT | grep -q .; then
    grep -F "\"$source_dir" "$scratch/trace" | head -5 >&2
    echo "play_from_package: the unpacked game read files from $source_dir" >&2
    exit 1
  fi
else
  "${run[@]}" >"$scratch/out" 2>&1 || { cat "$scratch/out"; echo "play_from_package: the game failed" >&2; exit 1; }
fi
cat "$scratch/out"
levels=$(grep -c '^level ' "$scratch/out" || true)
if [ "$levels" -ne 2 ]; then
  echo "play_from_package: expected 2 played levels, saw $levels" >&2
  exit 1
fi
if ! grep -q '^autoplay: 2/400 solved' "$scratch/out"; then
  echo "play_from_package: the summary does not say 2/400 solved" >&2
  exit 1
fi
echo "play_from_package: played 2 levels from the unpacked packages alone"
