#!/usr/bin/env bash
# kestrune-sim --level: a short run at each level (a smoke check, not the levels'
# measurement, which tools/sim/levels.sh makes), each seat's level in the summary's
# last column, SEAT=L after L for one seat, and bad levels refused with status 2.
# usage: sim_levels_test.sh KESTRUNE_SIM
set -euo pipefail

sim=$1
fail() {
  echo "$1" >&2
  exit 1
}
# The last column of seat N's summary line.
level_of() { awk -v seat="$2" '$1 == seat && NF == 12 { print $12 }' <<<"$1"; }

for level in easy normal hard; do
  out=$("$sim" --seats 3 --ticks 2000 --quiet --level "$level")
  for seat in 1 2 3; do
    [ "$(level_of "$out" "$seat")" = "$level" ] || fail "--level $level: seat $seat shows $(level_of "$out" "$seat")"
  done
done

out=$("$sim" --seats 3 --idle --ticks 500 --quiet --level hard --level 3=easy)
[ "$(level_of "$out" 1)" = "-" ] || fail "the idle human seat shows a level"
[ "$(level_of "$out" 2)" = hard ] || fail "seat 2 is not hard"
[ "$(level_of "$out" 3)" = easy ] || fail "seat 3 is not easy"
[ "$(level_of "$("$sim" --seats 2 --ticks 10 --quiet)" 2)" = normal ] || fail "the default level is not normal"

for bad in Hard 13=easy 2=extreme =hard 2= ""; do
  status=0
  "$sim" --ticks 10 --level "$bad" >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "--level '$bad' gave status $status"
done
status=0
"$sim" --ticks 10 --level >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--level without a value gave status $status"
echo "kestrune-sim plays and reports every level, per seat too, and refuses bad ones"
