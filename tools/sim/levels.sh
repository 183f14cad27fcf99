#!/bin/sh
# Measures the computer's levels with kestrune-sim over seeds 1 to 10 and prints the tally:
#   Easy: an idle seat 1 in a 4-seat Melee against three Easy seats, not defeated before
#         tick 37500 (10 minutes).
#   Hard: two-seat Melee, Hard against Normal, Hard on seat 1 for odd seeds and on seat 2
#         for even ones; a win is the Normal seat's defeat within 100000 ticks.
# usage: levels.sh [path to kestrune-sim]   (default build/bin/kestrune-sim)
sim=${1:-build/bin/kestrune-sim}
[ -x "$sim" ] || { echo "levels.sh: no kestrune-sim at $sim" >&2; exit 2; }

outcome() { "$sim" --quiet --until-outcome "$@" | sed -n 's/^outcome *//p'; }

survived=0
for seed in 1 2 3 4 5 6 7 8 9 10; do
  result=$(outcome --seats 4 --idle --level easy --ticks 37500 --seed "$seed")
  case "$result" in defeat*) verdict=defeated ;; *) verdict=survived; survived=$((survived + 1)) ;; esac
  echo "easy seed $seed: idle seat 1 $verdict ($result)"
done

wins=0
for seed in 1 2 3 4 5 6 7 8 9 10; do
  if [ $((seed % 2)) -eq 1 ]; then hard=1 levels="--level 1=hard --level 2=normal"
  else hard=2 levels="--level 1=normal --level 2=hard"; fi
  # shellcheck disable=SC2086
  result=$(outcome --seats 2 $levels --seed "$seed")
  case "$hard:$result" in 1:victory* | 2:defeat*) verdict=won; wins=$((wins + 1)) ;; *) verdict="did not win" ;; esac
  echo "hard seed $seed: Hard on seat $hard $verdict ($result)"
done

echo "easy: idle seat 1 survived 10 minutes in $survived of 10 seeds (goal: at least 9)"
echo "hard: Hard beat Normal in $wins of 10 matches (goal: at least 7)"
