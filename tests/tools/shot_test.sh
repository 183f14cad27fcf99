#!/usr/bin/env bash
# kestrune-sim --shot: in the working folder (one with the generated assets, see
# in_asset_folder.sh), the world view after the last tick is written as an 800 x 600
# BMP; the same seeded match gives the same picture, fog and camera options change it,
# and the shot options are refused without --shot.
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
