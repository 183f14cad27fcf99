#!/usr/bin/env bash
# The real program in a scaled window or on a full screen: on an X server whose screen
# is SCREEN (WIDTHxHEIGHT), in the working folder (one with the generated assets, see
# in_asset_folder.sh), kestrune started with OPTIONS shows a window of SIZE; a click at
# the screen point where the lobby's Start is drawn begins a match, and F12 still saves
# the 800 x 600 picture, which shows it (the world view is lit around the local base).
# usage: scaled_window_test.sh GAME SCREEN SIZE START_X START_Y [OPTIONS...]
set -euo pipefail
game=$(realpath "$1")
export XVFB_SCREEN=$2
size=$3
start_x=$4
start_y=$5
shift 5

source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy
"$game" "$@" &
pid=$!
open_window
info=$(xwininfo -id "$window")
shown="$(awk '/Width:/ {print $2}' <<<"$info")x$(awk '/Height:/ {print $2}' <<<"$info")"
[ "$shown" = "$size" ] || fail "the window is $shown, not $size"

click "$start_x" "$start_y"
xdotool mousemove --window "$window" $((start_x + 100)) 10  # the pointer away from row 300
sleep 0.3
key F12
[ -e KRScr1.bmp ] || fail "F12 saved no KRScr1.bmp"
# The width and height of the BMP, little-endian at bytes 18 and 22.
bmp_size="$(od -An -tu4 -j18 -N4 KRScr1.bmp | tr -d ' ')x$(od -An -tu4 -j22 -N4 KRScr1.bmp | tr -d ' ')"
[ "$bmp_size" = 800x600 ] || fail "the screenshot is $bmp_size, not the 800 x 600 picture"
[ "$(lit_bytes KRScr1.bmp 300)" -gt 1000 ] || fail "the click at $start_x, $start_y started no match"

quit_game
echo "on a $XVFB_SCREEN screen with '$*': a $size window, Start pressed by a click at $start_x, $start_y, the 800 x 600 picture saved"
