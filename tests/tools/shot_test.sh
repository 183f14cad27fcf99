#!/usr/bin/env bash
# kestrune-sim --shot: in the working folder (one with the generated assets, see
# in_asset_folder.sh), the world view after the last tick is written as an 800 x 600
# BMP; the same seeded match gives the same picture, fog and camera options change it,
# a replay's picture at a tick is the match's at that tick, and the shot options are
# refused without --shot.
# usage: shot_test.sh KESTRUNE_SIM
set -euo pipefail

sim=$(realpath "$1")

size() { od -An -td4 -j18 -N8 "$1" | tr -s ' ' | sed 's/^ //'; }

"$sim" --seats 2 --at 300 --shot fog.bmp --quiet >/dev/null
"$sim" --seats 2 --at 300 --fog off --centre-seat 2 --shot clear.bmp --quiet >/dev/null
"$sim" --seats 2 --at 300 --fog off --centre-seat 2 --shot again.bmp --quiet >/dev/null
for f in fog.bmp clear.bmp; do
  [ "$(head -c 2 "$f")" = BM ] || { echo "$f is not a BMP file" >&2; exit 1; }
  [ "$(size "$f")" = "800 600" ] || { echo "$f is $(size "$f"), not 800 600" >&2; exit 1; }
done
! cmp -s fog.bmp clear.bmp || { echo "fog and seat options changed nothing" >&2; exit 1; }
cmp -s clear.bmp again.bmp || { echo "the same seeded match gave two pictures" >&2; exit 1; }
[ ! -e log.txt ] || { echo "missing bitmaps:" >&2; cat log.txt >&2; exit 1; }

# The replay of a longer match, stopped at tick 300 of it: the same picture and state.
"$sim" --seats 2 --ticks 900 --record match.krr --quiet >/dev/null
direct=$("$sim" --seats 2 --at 300 --fog off --centre-seat 2 --shot direct.bmp --quiet | tail -1)
replayed=$("$sim" --replay match.krr --at 300 --fog off --centre-seat 2 --shot replayed.bmp --quiet | tail -1)
# Only the panel may differ, whose seat list names a replay's computer levels: no byte of
# the world view (x from 160 on, three bytes a pixel, 2400 a row).
data=$(od -An -tu4 -j10 -N4 direct.bmp | tr -d ' ')
moved=$({ cmp -l direct.bmp replayed.bmp || true; } | awk -v d="$data" '(($1 - 1 - d) % 2400) >= 480 { n++ } END { print n + 0 }')
[ "$moved" = 0 ] || { echo "the replay at tick 300 drew $moved bytes of the world view otherwise" >&2; exit 1; }
[ "$direct" = "$replayed" ] || { echo "the replay at tick 300: $replayed, its match: $direct" >&2; exit 1; }
status=0
"$sim" --replay match.krr --at 901 --shot late.bmp --quiet >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || { echo "--at beyond the replay's end gave status $status" >&2; exit 1; }

status=0
"$sim" --at 5 >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "--at without --shot gave status $status" >&2; exit 1; }
status=0
"$sim" --shot x.bmp --centre 1,2,3 >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "a bad --centre gave status $status" >&2; exit 1; }
status=0
"$sim" --seats 2 --at 10 --shot missing/folder/x.bmp --quiet >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || { echo "an unwritable shot gave status $status" >&2; exit 1; }
echo "shots written, fog and camera options applied"
