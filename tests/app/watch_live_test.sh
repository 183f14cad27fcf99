#!/usr/bin/env bash
# A match watched live by the real programs: under an X server of its own, in the
# working folder (one with the generated assets, see in_asset_folder.sh), kestrune-server
# serves a player (beside a computer seat) in one window and a spectator (kestrune
# --watch) in another; the player's "Y" starts the match, the spectator's 2 shows seat
# 2's base lit in its fog (an F12 screenshot read back), the server seats the player
# alone, and Escape then Space end the spectator with status 0, its copy of the server's
# replay in its replays/ the server's file as far as it came. A third game, in the
# client's lobby, presses Watch: its window shows the match lit, Escape then Space bring
# it back to the lobby, still running, and from there they end it with status 0.
# usage: watch_live_test.sh GAME SERVER
set -euo pipefail
game=$(realpath "$1")
server_program=$(realpath "$2")

export XVFB_SCREEN=1700x1260  # the two windows side by side, the lobby's below
source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy
player=""
host=""
lobby=""
trap 'kill "$player" "$host" "$lobby" 2>/dev/null || true; finish' EXIT

for folder in player spectator lobby; do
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
printf 'saddr=127.0.0.1:%s\r\n' "$port" >lobby/cfg  # the client's address field, typed before
(cd lobby && exec "$game" --windowed --scale 1 --name Lou) &
lobby=$!
player_window=$(window_of "$player")
window=$(window_of "$pid")
lobby_window=$(window_of "$lobby")
xdotool windowmove "$player_window" 0 0
xdotool windowmove "$window" 860 0
xdotool windowmove "$lobby_window" 0 640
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
copies=(spectator/replays/*.krr)
served=(replays/*.krr)
[ -e "${copies[0]}" ] || fail "the spectator kept no copy of the server's replay"
[ -e "${served[0]}" ] || fail "the server recorded no replay"
size=$(stat -c %s "${copies[0]}")
[ "$size" -gt 0 ] && cmp -s -n "$size" "${copies[0]}" "${served[0]}" ||
  fail "the spectator's copy ($size bytes) is not the start of the server's replay"

# The lobby's Watch: game type client (two clicks on its row), then Watch beside Connect.
pid=$lobby
window=$lobby_window
xdotool windowactivate --sync "$window" 2>/dev/null || true
click 80 370
click 80 370
key --window "$window" F12  # the client's lobby, Connect and Watch side by side
[ "$(lit_bytes lobby/KRScr1.bmp 300)" -lt 1000 ] || fail "the client's lobby shows a lit world view"
click 120 570
sleep 1.5
key --window "$window" F12
[ -e lobby/KRScr2.bmp ] || fail "F12 saved no screenshot of the lobby's watch"
[ "$(lit_bytes lobby/KRScr2.bmp 300)" -gt 1000 ] || fail "the lobby's Watch shows no match"
key --window "$window" Escape
key --window "$window" space
sleep 0.5
kill -0 "$lobby" 2>/dev/null || fail "Escape and Space ended the game instead of the lobby's watch"
key --window "$window" F12
[ -e lobby/KRScr3.bmp ] || fail "F12 saved no screenshot back in the lobby"
[ "$(lit_bytes lobby/KRScr3.bmp 300)" -lt 1000 ] || fail "back from the watch, the world view is still lit"
[ "$(grep -c "joined" server.log)" = 1 ] || fail "the server seated the lobby's spectator: $(cat server.log)"
quit_game "$window"
lobby=""
echo "a match watched live beside its player, seat 2's view lit, no seat taken, the spectator ended by Escape and Space" \
  "with the server's replay copied as far as it came ($size bytes);" \
  "the lobby's Watch showed it too and came back to the lobby"
