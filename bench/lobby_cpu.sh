#!/usr/bin/env bash
# The game's own CPU time while its lobby shows in a real 800 x 600 window, beside its
# floor: a window of the same size whose loop only flips it at the game's pace
# (bench_flip_loop), one after the other on the same X server of its own, each measured
# ROUNDS times; the medians' ratio has the goal of at most 2. A measure for this machine,
# never a test.
# usage: bench/lobby_cpu.sh BUILD_DIR [SECONDS] [ROUNDS]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-8}
rounds=${3:-3}
tests=$(dirname "$(realpath "$0")")/../tests
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/kestrune-assets" "$work" >/dev/null
cd "$work"
source "$tests/xvfb.sh"
export SDL_AUDIODRIVER=dummy

# The time the process has run on a processor, in nanoseconds.
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

# The CPU of SECONDS of the program given, after its first two seconds.
measure() {
  rm -f cfg
  "$@" &
  pid=$!
  open_window
  sleep 2
  local before after
  before=$(cpu_ns "$pid")
  sleep "$seconds"
  after=$(cpu_ns "$pid")
  quit_game
  echo $((after - before))
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

game=$(for _ in $(seq "$rounds"); do measure "$build/bin/kestrune" --scale 1; done | median)
floor=$(for _ in $(seq "$rounds"); do measure "$build/bin/bench_flip_loop"; done | median)
awk -v game="$game" -v floor="$floor" -v s="$seconds" 'BEGIN {
  printf "lobby:     %.2f%% of a core\nflip only: %.2f%% of a core\nratio:     %.2fx (goal 2x: %s)\n",
         game / s / 1e7, floor / s / 1e7, game / floor, game <= 2 * floor ? "met" : "MISSED" }'
