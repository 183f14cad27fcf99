#!/usr/bin/env bash
# A replay scrubbed in the real window: under an X server of its own, in the working
# folder (one with the generated assets, see in_asset_folder.sh), kestrune --replay shows
# a time bar along the bottom of the world view; a click on it, a drag along it, End,
# Home and Ctrl+Right move the position's yellow mark where they go (F12 screenshots
# read back), the view changes with the moment, and Escape then Space end the program.
# usage: scrub_test.sh GAME SIM
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")

source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy

# Ten minutes of four computer seats: 36000 ticks, 70.3 ticks a pixel of the bar.
"$sim" --seats 4 --ticks 36000 --record long.krr --quiet >/dev/null
"$game" --replay long.krr &
pid=$!
open_window

# The red, green and blue of a screenshot's pixel (a 24-bit BMP, bottom row first).
pixel() {
  od -An -tu1 -j $((54 + (599 - $3) * 2400 + $2 * 3)) -N 3 "$1" | awk '{ print $3, $2, $1 }'
}
# The yellow mark of the position stands at x on the time bar (the bar's ends at 224 and 736).
mark_at() {
  shot
  [ "$(pixel "$shot" "$1" 580)" = "255 255 0" ] || fail "$2: no mark at x $1 in $shot ($(pixel "$shot" "$1" 580))"
}

key p  # held, so that the mark stays where a seek puts it
mark_at 224 "the start"
start=$shot
click 480 586
mark_at 480 "a click in the middle"
cmp -s "$start" "$shot" && fail "the middle of the replay looks like its start"
xdotool mousemove --window "$window" 300 586 mousedown 1
sleep 0.2
xdotool mousemove --window "$window" 420 540  # off the bar, the drag goes on
sleep 0.2
xdotool mousemove --window "$window" 600 540
sleep 0.2
xdotool mouseup 1
sleep 0.2
mark_at 600 "a drag to x 600"
key End
mark_at 736 "End"
key Home
mark_at 224 "Home"
key ctrl+Right
mark_at 232 "Ctrl+Right: 600 ticks on"
key p
key plus plus plus plus plus plus  # 64x
sleep 1
shot
[ "$(pixel "$shot" 232 580)" = "255 255 0" ] && fail "at 64x the mark stood still"
quit_game
echo "a replay scrubbed with the time bar, End, Home and Ctrl+Right, its mark where they went"
