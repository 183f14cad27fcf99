#!/usr/bin/env bash
# A match watched live by the real programs: under an X server of its own, in the
# working folder (one with the generated assets, see in_asset_folder.sh), kestrune-server
# serves a player (beside a computer seat) in one window and a spectator (kestrune
# --watch) in another; the player's "Y" starts the match, the spectator's 2 shows seat
# 2's base lit in its fog (an F12 screenshot read back), the server seats the player
# alone, and Escape then Space end the spectator with status 0.
# usage: watch_live_test.sh GAME SERVER
set -euo pipefail
game=$(realpath "$1")
server_program=$(realpath "$2")

export XVFB_SCREEN=1700x640  # the two windows side by side
source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy
player=""
host=""
trap 'kill "$player" "$host" 2>/dev/null || true; finish' EXIT

for folder in player spectator; do
  mkdir "$folder"
  ln -s ../graphics ../sounds "$folder"/
done
# A port another test may hold at the moment is tried again with the next.
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  "$server_program" --port "$port" --start-when 1 --computers 1 >server.log 2>&1 &
  host=$!
  sleep 0.5
  kill -0 "$host" 2>/dev/null && break
  host=""
done
[ -n "$host" ] || fail "kestrune-server found no port to serve on"

# The window of a process, once it has opened.
window_of() {
  for _ in $(seq 100); do
    w=$(xdotool search --all --pid "$1" --name "Kestrune" 2>/dev/null | head -1) && [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  fail "no window of process $1"
}
(cd player && exec "$game" --windowed --scale 1 --connect "127.0.0.1:$port" --name Ann) &
player=$!
(cd spectator && exec "$game" --windowed --scale 1 --watch "127.0.0.1:$port" --name Eve) &
pid=$!
player_window=$(window_of "$player")
window=$(window_of "$pid")
xdotool windowmove "$player_window" 0 0
xdotool windowmove "$window" 860 0
for _ in $(seq 50); do
  grep -q "joined" server.log && break
  sleep 0.1
done
sleep 1

xdotool windowactivate --sync "$player_window" 2>/dev/null || true
xdotool mousemove --window "$player_window" 151 567  # the player's "Y"
sleep 0.1
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
for _ in $(seq 100); do
  grep -q "match started" server.log && break
  sleep 0.1
done
grep -q "match started" server.log || fail "the player's Y started no match: $(cat server.log)"
sleep 1
xdotool key --window "$window" 2  # seat 2's view: Ann's
sleep 1.5
xdotool key --window "$window" F12
sleep 0.5
[ -e spectator/KRScr1.bmp ] || fail "F12 saved no screenshot for the spectator"
[ "$(lit_bytes spectator/KRScr1.bmp 300)" -gt 1000 ] || fail "the spectator shows nothing lit of seat 2's base"
[ "$(grep -c "joined" server.log)" = 1 ] || fail "the server seated the spectator: $(cat server.log)"

quit_game "$window"
echo "a match watched live beside its player, seat 2's view lit, no seat taken, the spectator ended by Escape and Space"
