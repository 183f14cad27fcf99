#!/usr/bin/env bash
# The real program in a real window: under an X server of its own, in the working
# folder (one with the generated assets, see in_asset_folder.sh), kestrune opens an
# 800 x 600 window captioned "Kestrune 3.55", and SIGTERM (turned into a quit by SDL)
# ends it with status 0 and nothing left running.
# usage: window_test.sh GAME
set -euo pipefail
game=$(realpath "$1")

# Xvfb picks a free display itself and names it once it accepts clients. -noreset: by
# default the server resets whenever its last client leaves (each xwininfo below) and
# refuses connections meanwhile, which the game could hit at start-up.
display_file=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
pid=""
finish() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$display_file"
}
trap finish EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"
export SDL_VIDEODRIVER=x11  # a real window or a failure, never a fallback driver

fail() {
  echo "$1" >&2
  exit 1
}
"$game" &
pid=$!
info=""
for _ in $(seq 100); do
  if info=$(xwininfo -name "Kestrune 3.55" 2>/dev/null); then break; fi
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
  sleep 0.1
done
[ -n "$info" ] || fail "no window captioned \"Kestrune 3.55\""
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
[ "$width" = 800 ] && [ "$height" = 600 ] || fail "the window is $width x $height, not 800 x 600"
sleep 0.5  # a few frames of the main loop
kill -0 "$pid" 2>/dev/null || fail "the game ended by itself"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status after SIGTERM"
kill -0 "$pid" 2>/dev/null && fail "the game is still running"
pid=""
# The game loaded every bitmap: nothing was logged as missing.
[ ! -e log.txt ] || fail "missing bitmaps: $(cat log.txt)"
echo "window 800 x 600 captioned \"Kestrune 3.55\", closed cleanly"
