#!/usr/bin/env bash
# The real program driven through a real window: under an X server of its own, in the
# working folder (one with the generated assets, see in_asset_folder.sh), a click on
# the lobby's Start begins a match that F12 screenshots show (the world view, black fog
# in the lobby, is lit around the local base), and Escape then Space end the program
# with status 0.
# usage: play_test.sh GAME
set -euo pipefail
game=$(realpath "$1")

source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy
"$game" &
pid=$!
open_window

xdotool mousemove --window "$window" 700 100  # the pointer away from row 300
sleep 0.1
shot
[ "$(lit_bytes "$shot" 300)" = 0 ] || fail "the lobby's world view is not all fog"
click 120 570  # Start
xdotool mousemove --window "$window" 700 100
sleep 0.3
shot
[ "$(lit_bytes "$shot" 300)" -gt 1000 ] || fail "Start showed no match"

quit_game
echo "a match started from the lobby by a click, shown by F12, ended by Escape and Space"
