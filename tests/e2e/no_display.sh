#!/usr/bin/env bash
# no_display.sh GAME: the game started for a window where none can open says so in one line
# and exits non-zero before its server starts; where a window opens but no sound device does,
# the terminal shows one short line for it and the library's own noise goes to the log file.
set -u
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export ASAN_OPTIONS=detect_leaks=0

# run NAME ENV...: the game without --headless in a fresh data directory; its terminal output
# (stdout and stderr) in $out, its exit status in $rc.
run() {
  local name=$1
  shift
  data="$dir/$name"
  out=$(env "$@" timeout 60 "$game" --data-dir "$data" 2>&1)
  rc=$?
  [ "$rc" != 124 ] || fail "$name: still running after 60 s, with no window"
}

# expect_refusal NAME WHY: one line naming the cause and the two ways to the demo, a non-zero
# status, and no server started.
expect_refusal() {
  local name=$1 why=$2
  [ "$rc" != 0 ] || fail "$name: exit status 0"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$name: more than one line:
$out"
  grep -q "^tessaro: cannot open a window ($why.*); .*--headless.*scripts/play" <<<"$out" ||
    fail "$name: unexpected line: $out"
  [ ! -e "$data/server.db" ] || fail "$name: the embedded server started"
  ! grep -q "embedded server on" "$data/tessaro.log" || fail "$name: the embedded server started"
}

# No display variables at all.
run unset -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
expect_refusal unset "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"

# A display that does not answer: SDL's own probing (X11, then Wayland without a runtime
# directory) prints warnings, which belong in the log file, not on the terminal.
n=150
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
run dead -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=":$n"
expect_refusal dead "no display SDL can reach at DISPLAY=:$n"

# A window under the current display, with a sound device that cannot open.
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: the window case is skipped"
  exit 0
fi
printf 'frames 3\n' > "$dir/frames.tess"
out=$(env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=alsa AUDIODEV=tessaro_no_such_device \
  timeout 60 "$game" --data-dir "$dir/window" --script "$dir/frames.tess" 2>&1)
rc=$?
[ "$rc" = 0 ] || fail "window: exit status $rc: $out"
[ "$(grep -c "sound is off" <<<"$out")" = 1 ] || fail "window: not one sound line: $out"
grep -qx "audio: no device, sound is off" <<<"$out" || fail "window: sound line: $out"
! grep -q "ALSA lib" <<<"$out" || fail "window: ALSA's own lines on the terminal: $out"
[ "$(grep -c "127.0.0.1" <<<"$out")" = 1 ] || fail "window: the server's start not once: $out"
grep -q "audio: ALSA" "$dir/window/tessaro.log" || fail "window: SDL's audio error not in the log"
echo "ok"
