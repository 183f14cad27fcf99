#!/usr/bin/env bash
# A match left and continued in the real window: under an X server of its own, in the
# working folder (one with the generated assets, see in_asset_folder.sh), a match started
# from the lobby and left by Escape then Space is named in "cfg" as the one to continue;
# the next start's lobby offers Continue, whose click shows the match again, paused, and
# Pause lets it go on; the file it leaves, one replay of both parts, plays to the digest
# recorded when the match was left. A replay that cannot be continued is refused with
# status 1 and its reason, and --continue alone starts the match named in "cfg".
# usage: continue_test.sh GAME SIM
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")

source "$(dirname "$(realpath "$0")")/../xvfb.sh"
export SDL_AUDIODRIVER=dummy

# White pixels of the text on the panel's button left of Start (x 0..79, y 562..577).
continue_pixels() {
  for y in $(seq 562 577); do
    od -An -tu1 -v -w3 -j $((54 + (599 - y) * 2400)) -N $((80 * 3)) "$1"
  done | grep -c '255 *255 *255' || true
}
# Screen rows 60..400 of a screenshot, between the hint and the notices.
view_rows() {
  tail -c +$((55 + (599 - 400) * 2400)) "$1" | head -c $((341 * 2400))
}
# The ticks a replay lasts, checked to play to its recorded digest.
ticks_of() {
  "$sim" --replay "$1" --quiet | sed -n 's/^ticks played *//p'
}

"$game" &
pid=$!
open_window
xdotool mousemove --window "$window" 700 100
shot
[ "$(continue_pixels "$shot")" = 0 ] || fail "the first lobby offers Continue"
click 120 570  # Start
sleep 2
quit_game
file=$(sed -n 's/^cont=\(.*\)\r$/\1/p' cfg)
[ -n "$file" ] && [ -f "$file" ] || fail "cfg names no match to continue: $(grep cont= cfg || true)"
left=$(ticks_of "$file") || fail "the replay of the match left does not play to its digest"
[ "$left" -gt 30 ] || fail "the match left lasted $left ticks"

"$game" &
pid=$!
open_window
xdotool mousemove --window "$window" 700 100
shot
[ "$(continue_pixels "$shot")" -gt 20 ] || fail "the lobby offers no Continue in $shot"
click 40 570  # Continue
xdotool mousemove --window "$window" 700 100
sleep 0.5
shot
paused=$shot
[ "$(lit_bytes "$paused" 300)" -gt 1000 ] || fail "Continue showed no match in $paused"
sleep 1
shot
cmp -s <(view_rows "$paused") <(view_rows "$shot") ||
  fail "the continued match moved before Pause ($paused, $shot)"
key Pause
sleep 2
shot
quit_game
[ "$(sed -n 's/^cont=\(.*\)\r$/\1/p' cfg)" = "$file" ] || fail "cfg no longer names $file"
both=$(ticks_of "$file") || fail "the continued replay does not play to the digest recorded live"
[ "$both" -gt $((left + 90)) ] || fail "the continued replay lasts $both ticks, the match left $left"

# Refused: a replay cut inside its end record, with status 1, the reason and no window.
head -c -5 "$file" >cut.krr
status=0
"$game" --continue cut.krr 2>refused.txt || status=$?
[ "$status" = 1 ] || fail "a cut replay was continued (status $status)"
grep -q "^kestrune: cannot continue: cut.krr is truncated (it ends inside a record at byte" refused.txt ||
  fail "the refusal gives no reason: $(cat refused.txt)"

# --continue alone goes on with the match cfg names.
"$game" --continue &
pid=$!
open_window
shot
[ "$(lit_bytes "$shot" 300)" -gt 1000 ] || fail "--continue showed no match in $shot"
quit_game
echo "a match left, offered in the lobby, continued paused, its one replay played to its digest; a cut one refused"
