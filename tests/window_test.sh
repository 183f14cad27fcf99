#!/usr/bin/env bash
# The real program in a real window: under an X server of its own, in the working
# folder (one with the generated assets, see in_asset_folder.sh), kestrune opens an
# 800 x 600 window captioned "Kestrune 3.55", and SIGTERM (turned into a quit by SDL)
# ends it with status 0 and nothing left running.
# usage: window_test.sh GAME
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  # Runs under xvfb-run, in the working folder.
  game=$2
  "$game" &
  pid=$!
  info=""
  for _ in $(seq 100); do
    if info=$(xwininfo -name "Kestrune 3.55" 2>/dev/null); then break; fi
    if ! kill -0 "$pid" 2>/dev/null; then echo "the game ended before its window opened" >&2; exit 1; fi
    sleep 0.1
  done
  [ -n "$info" ] || { echo "no window captioned \"Kestrune 3.55\"" >&2; kill -KILL "$pid"; exit 1; }
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
  [ "$width" = 800 ] && [ "$height" = 600 ] || {
    echo "window is ${width} x ${height}, not 800 x 600" >&2
    kill -KILL "$pid"
    exit 1
  }
  sleep 0.5  # a few frames of the main loop
  kill -0 "$pid" || { echo "the game ended by itself" >&2; exit 1; }
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "the game ended with status $status after SIGTERM" >&2; exit 1; }
  if kill -0 "$pid" 2>/dev/null; then echo "the game is still running" >&2; exit 1; fi
  echo "window 800 x 600 captioned \"Kestrune 3.55\", closed cleanly"
  exit 0
fi

game=$(realpath "$1")
script=$(realpath "$0")
unset SDL_VIDEODRIVER
xvfb-run -a -s "-screen 0 1024x768x24" "$script" --inside "$game"
# The game loaded every bitmap: nothing was logged as missing.
[ ! -e log.txt ] || { echo "missing bitmaps:" >&2; cat log.txt >&2; exit 1; }
