#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR, so that absolute destinations such as /etc
# land there too) and plays a level from the installed prefix, headless,
# with a fresh $HOME and an empty environment: the installed game must find its data relative
# to its own prefix and read nothing from the source or build tree (checked with strace when
# it is there).
#   play_from_prefix.sh BUILD_DIR SCRATCH_ROOT
set -euo pipefail
build=$1
root=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$root"
DESTDIR=$root cmake --install "$build" >/dev/null
installed_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
prefix=$root$installed_prefix
sysconf=$(sed -n 's/^CMAKE_INSTALL_SYSCONFDIR:PATH=//p' "$build/CMakeCache.txt")
case "$sysconf" in
  /*) conf=$root$sysconf ;;
  *) conf=$prefix/${sysconf:-etc} ;;
esac
[ -e "$conf/tessaro/server.conf" ] || { echo "not installed: $conf/tessaro/server.conf" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

game_bindir=$(sed -n 's/^TESSARO_GAME_BINDIR:STRING=//p' "$build/CMakeCache.txt")
for f in "${game_bindir:-bin}/tessaro" bin/tessaro-server share/tessaro/teams.tsv share/tessaro/scenes/Level.json \
         share/tessaro/crests/0/0.png share/tessaro/loghi/399.png share/tessaro/sounds/click.ogg \
         share/applications/org.example.Tessaro.desktop share/metainfo/org.example.Tessaro.metainfo.xml \
         share/icons/hicolor/48x48/apps/org.example.Tessaro.png share/man/man6/tessaro.6 \
         share/man/man8/tessaro-server.8; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
if find "$root" -name '.*stamp' | grep -q .; then
  echo "build stamps were installed" >&2
  exit 1
fi

run=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0
     "$prefix/${game_bindir:-bin}/tessaro" --headless --autoplay 1)
out=$home/out
if command -v strace >/dev/null 2>&1; then
  strace -f -qq -e trace=open,openat,stat,newfstatat,access -o "$home/trace" "${run[@]}" >"$out" 2>&1 ||
    { cat "$out"; exit 1; }
  for tree in "$source_dir" "$build"; do
    if grep -F "\"$tree" "$home/trace" | grep -vF "\"$root" | grep -q .; then
      grep -F "\"$tree" "$home/trace" | grep -vF "\"$root" | head -5 >&2
      echo "the installed game looked into $tree" >&2
      exit 1
    fi
  done
else
  "${run[@]}" >"$out" 2>&1 || { cat "$out"; exit 1; }
fi
cat "$out"
grep -q '^autoplay: 1/400 solved' "$out"
