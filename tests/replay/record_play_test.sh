#!/usr/bin/env bash
# A single-player match played in the real window is recorded into replays/: under an
# X server of its own, in a working folder with the generated assets, xdotool starts a
# match, selects and moves the base's units, orders a Tank, reads the help for a while
# (which holds the match), pauses, types "-uplvl", ends the match with Reset and quits. The replay then plays back headless to the
# digest the game recorded at the end, and plays in the window: the whole map lit, a
# seat's view on a digit key, faster on "+", Escape then Space to quit. With KEEP=FILE
# the replay is also copied there.
# usage: record_play_test.sh GAME KESTRUNE_SIM
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")

source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy

"$game" &
pid=$!
open_window
click 120 570 1  # Start; the view is centred on our base
xdotool mousemove --window "$window" 380 200 mousedown 1
sleep 0.1
xdotool mousemove --window "$window" 580 400
sleep 0.1
xdotool mouseup 1
sleep 0.3
click 700 450 3   # the selected units move
click 140 220 1   # a Tank from the Factory
key F1            # the help holds the match while the units are under way
sleep 0.5
key F1
key Pause
sleep 0.3
key Pause
key Return
xdotool type --delay 50 -- "-uplvl"
key Return
sleep 1
click 120 570 1  # Reset: the match ends, and its replay with it
quit_game

replays=(replays/*.krr)
[ ${#replays[@]} = 1 ] && [ -f "${replays[0]}" ] || fail "the match left no replay in replays/"
replay=${replays[0]}
[[ $(basename "$replay") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\.krr$ ]] || fail "$replay is not named by its start time"
summary=$("$sim" --replay "$replay" --quiet) || fail "the replay did not play back headless to the game's digest"
inputs=$(echo "$summary" | sed -n 's/^replay .* \([0-9]*\) inputs$/\1/p')
[ "${inputs:-0}" -ge 6 ] || fail "the replay holds ${inputs:-no} inputs; the match had at least six"
echo "$summary" | tail -1 | grep -Eq '^digest [0-9a-f]{16}$' || fail "no digest line last"
[ -z "${KEEP:-}" ] || cp "$replay" "$KEEP"

"$game" --replay "$replay" &
pid=$!
open_window
xdotool mousemove --window "$window" 700 100
key F12
[ "$(lit_bytes KRScr1.bmp 300)" -gt 1000 ] || fail "the replay's whole-map view is not lit"
key 2             # the view of seat 2's team, on seat 2's base
key F12
cmp -s KRScr1.bmp KRScr2.bmp && fail "a seat's view looked like the whole map"
key plus plus plus
quit_game
[ ! -e replays/"$(basename "$replay")".krr ] && [ "$(ls replays | wc -l)" = 1 ] || fail "watching a replay recorded another"
echo "a match played in the window was recorded, played back headless to its digest, and watched"
