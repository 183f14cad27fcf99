#!/usr/bin/env bash
# The real program driven through a real window: under an X server of its own, in the
# working folder (one with the generated assets, see in_asset_folder.sh), a click on
# the lobby's Start begins a match that F12 screenshots show (the world view, black fog
# in the lobby, is lit around the local base), and Escape then Space end the program
# with status 0.
# usage: play_test.sh GAME
set -euo pipefail
game=$(realpath "$1")

source "$(dirname "$(realpath "$0")")/xvfb.sh"
export SDL_AUDIODRIVER=dummy
"$game" &
pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "Kestrune 3.55" 2>/dev/null | head -1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
  sleep 0.1
done
[ -n "$window" ] || fail "no window captioned \"Kestrune 3.55\""
sleep 0.5

# A click held for a tenth of a second, as a hand clicks.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}
key() {
  xdotool key "$1"
  sleep 0.3
}
# Non-zero bytes in the world view (x 161..799) of screen row y of a screenshot (a
# 24-bit BMP, bottom row first).
lit_bytes() {
  od -An -tu1 -v -j $((54 + (599 - $2) * 2400 + 161 * 3)) -N $((639 * 3)) "$1" | tr -s ' ' '\n' | grep -c '[1-9]' || true
}
shot() {
  key F12
  [ -e "$1" ] || fail "F12 saved no $1"
}

xdotool mousemove --window "$window" 700 100  # the pointer away from row 300
sleep 0.1
shot KRScr1.bmp
[ "$(lit_bytes KRScr1.bmp 300)" = 0 ] || fail "the lobby's world view is not all fog"
click 120 570  # Start
xdotool mousemove --window "$window" 700 100
sleep 0.3
shot KRScr2.bmp
[ "$(lit_bytes KRScr2.bmp 300)" -gt 1000 ] || fail "Start showed no match"

key Escape
key space
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Escape and Space did not end the game"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "the game ended with status $status"
echo "a match started from the lobby by a click, shown by F12, ended by Escape and Space"
