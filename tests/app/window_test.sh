#!/usr/bin/env bash
# The real program in a real window: under an X server of its own, in the working
# folder (one with the generated assets, see in_asset_folder.sh), kestrune opens an
# 800 x 600 window captioned "Kestrune 3.55", and SIGTERM (turned into a quit by SDL)
# ends it with status 0 and nothing left running.
# usage: window_test.sh GAME
set -euo pipefail
game=$(realpath "$1")

source "$(dirname "$(realpath "$0")")/../xvfb.sh"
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
